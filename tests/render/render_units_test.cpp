// The front-end's pieces that need no window: the letterbox and pointer mapping, key names,
// sprite looks, picture comparison, the roster's looks and the frame-rate tally.
#include <SDL.h>

#include <gtest/gtest.h>

#include "moves/wrestler_looks.h"
#include "render/frame_rate.h"
#include "render/image.h"
#include "render/input_pump.h"
#include "render/letterbox.h"
#include "render/sprites.h"

namespace render {
namespace {

TEST(RenderFrameRate, CountsTheGapsBetweenFramesShown) {
  FrameRate rate(1.0 / 60.0);
  EXPECT_EQ(rate.Summary(), "");
  rate.Shown(10.0);
  EXPECT_EQ(rate.fps(), 0.0);
  EXPECT_EQ(rate.Summary(), "") << "one frame is no rate";
  // 59 frames on the beat, then one that took 50 ms, then one more on the beat.
  double t = 10.0;
  for (int i = 0; i < 59; ++i) rate.Shown(t += 1.0 / 60.0);
  rate.Shown(t += 0.05);
  rate.Shown(t += 1.0 / 60.0);
  EXPECT_EQ(rate.frames(), 62);
  EXPECT_NEAR(rate.seconds(), 60.0 / 60.0 + 0.05, 1e-9);
  EXPECT_NEAR(rate.fps(), 61.0 / (1.0 + 0.05), 1e-6);
  EXPECT_NEAR(rate.slowestSeconds(), 0.05, 1e-9);
  EXPECT_EQ(rate.late(), 1);
  EXPECT_NEAR(rate.slowestPlayedSeconds(), 0.05, 1e-9);
  EXPECT_EQ(rate.Summary(),
            "62 frames shown in 1.1 s: 58.1 fps; slowest frame 50.0 ms (50.0 ms apart from scene "
            "loads), 1 later than 25.0 ms");
}

// The frame that builds a scene and the new scene's first picture are slow by the load: they
// count in the rate, the slowest frame and the late ones, but not in the slowest frame of play.
TEST(RenderFrameRate, TheSlowestFrameOfPlayLeavesTheSceneLoadsOut) {
  FrameRate rate(1.0 / 60.0);
  double t = 0.0;
  rate.Shown(t);
  rate.Shown(t += 0.2, true);  // the load
  rate.Shown(t += 0.3);        // its first picture
  for (int i = 0; i < 30; ++i) rate.Shown(t += 1.0 / 60.0);
  rate.Shown(t += 0.03);  // a slow frame of play after the load counts
  EXPECT_NEAR(rate.slowestSeconds(), 0.3, 1e-9);
  EXPECT_NEAR(rate.slowestPlayedSeconds(), 0.03, 1e-9);
  EXPECT_EQ(rate.late(), 3);
  rate.Shown(t += 0.4, true);  // the next scene's load
  EXPECT_NEAR(rate.slowestSeconds(), 0.4, 1e-9);
  EXPECT_NEAR(rate.slowestPlayedSeconds(), 0.03, 1e-9);
}

TEST(RenderFrameRate, AClockThatStepsBackCountsNoNegativeGap) {
  FrameRate rate(1.0 / 30.0);
  rate.Shown(5.0);
  rate.Shown(4.0);  // a clock read on another core may lag
  rate.Shown(5.02);
  EXPECT_EQ(rate.frames(), 3);
  EXPECT_NEAR(rate.slowestSeconds(), 0.02, 1e-9);
  EXPECT_EQ(rate.late(), 0);
  EXPECT_NEAR(rate.seconds(), 0.02, 1e-9);
}

TEST(RenderLetterBox, KeepsSixteenByNineCentred) {
  struct Case {
    int w, h;
    Viewport expected;
  } cases[] = {
      {1280, 720, {0, 0, 1280, 720}},
      {1920, 1080, {0, 0, 1920, 1080}},
      {1000, 1000, {0, 218, 1000, 563}},
      {2560, 1080, {320, 0, 1920, 1080}},
      {0, 720, {}},
      {480, 270, {0, 0, 480, 270}},
  };
  for (const Case& c : cases) EXPECT_EQ(LetterBox(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(RenderLetterBox, MapsWindowPointsToTheCanvasAndBack) {
  // 1280x720: the window's top-left is the canvas's top-left, y flips.
  auto p = WindowToCanvas(0, 0, 1280, 720, 1280, 720);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 0, 1e-3);
  EXPECT_NEAR(p->y, 1080, 1e-3);
  p = WindowToCanvas(640, 360, 1280, 720, 1280, 720);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 960, 1e-3);
  EXPECT_NEAR(p->y, 540, 1e-3);
  // A double-density drawable under the same window points maps the same.
  p = WindowToCanvas(640, 360, 1280, 720, 2560, 1440);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 960, 1e-3);
  // A square window has bars above and below: a press in them hits nothing.
  EXPECT_FALSE(WindowToCanvas(500, 100, 1000, 1000, 1000, 1000));
  p = WindowToCanvas(500, 500, 1000, 1000, 1000, 1000);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->y, 540, 1.5);
  // A drag that leaves the picture stays on its edge.
  const gp::Vec2 edge = WindowToCanvasClamped(500, 990, 1000, 1000, 1000, 1000);
  EXPECT_NEAR(edge.y, 0, 1e-3);
  // Where a driver clicks to hit a canvas point: back to the same point.
  for (gp::Vec2 c : {gp::Vec2{1500, 100}, gp::Vec2{200, 900}, gp::Vec2{960, 540}}) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1000, 1000}, std::pair{2000, 800}}) {
      const gp::Vec2 win = CanvasToWindow(c, w, h);
      auto back = WindowToCanvas(win.x, win.y, w, h, w, h);
      ASSERT_TRUE(back) << w << "x" << h;
      EXPECT_NEAR(back->x, c.x, 2.f);
      EXPECT_NEAR(back->y, c.y, 2.f);
    }
  }
}

TEST(RenderInput, KeysGoByTheEngineNames) {
  struct Case {
    SDL_Keycode key;
    const char* name;
  } cases[] = {{SDLK_j, "j"},
               {SDLK_k, "k"},
               {SDLK_w, "w"},
               {SDLK_a, "a"},
               {SDLK_z, "z"},
               {SDLK_0, "0"},
               {SDLK_9, "9"},
               {SDLK_KP_5, "5"},
               {SDLK_ESCAPE, "escape"},
               {SDLK_AC_BACK, "escape"},
               {SDLK_SPACE, "space"},
               {SDLK_RETURN, "return"},
               {SDLK_KP_ENTER, "return"},
               {SDLK_TAB, "tab"},
               {SDLK_BACKSPACE, "backspace"},
               {SDLK_LEFT, "left"},
               {SDLK_RIGHT, "right"},
               {SDLK_UP, "up"},
               {SDLK_DOWN, "down"},
               {SDLK_F11, ""},
               {SDLK_LSHIFT, ""}};
  for (const Case& c : cases) EXPECT_EQ(EngineKeyName(c.key), c.name) << c.key;
}

TEST(RenderSprites, EveryNameGetsALookAndButtonsTheirLabel) {
  EXPECT_EQ(Humanize("next_level"), "NEXT LEVEL");
  EXPECT_EQ(Humanize("NextLevel"), "NEXT LEVEL");
  EXPECT_EQ(Humanize("Punch"), "PUNCH");
  EXPECT_EQ(Humanize("_odd__name_"), "ODD NAME");

  struct Case {
    const char* sprite;
    SpriteKind kind;
    const char* label;
  } cases[] = {
      {"", SpriteKind::Plain, ""},
      {"button_Punch", SpriteKind::Rounded, "PUNCH"},
      {"button_claim_reward", SpriteKind::Rounded, "CLAIM REWARD"},
      {"wrestler_3", SpriteKind::Portrait, ""},
      {"E2", SpriteKind::Portrait, ""},
      {"loading_backdrop", SpriteKind::Gradient, ""},
      {"panel_backdrop", SpriteKind::Plain, ""},
      {"loading_bar_fill", SpriteKind::Bar, ""},
      {"health_trail", SpriteKind::Bar, ""},
      {"loading_bar_frame", SpriteKind::Rounded, ""},
      {"JoystickKnob", SpriteKind::Ellipse, ""},
      {"JoystickBase", SpriteKind::Ring, ""},
      {"coin_icon", SpriteKind::Ellipse, ""},
      {"something_new", SpriteKind::Rounded, ""},
      // A locked thing stays visible under its shade; the small lock badge is a padlock.
      {"level_lock", SpriteKind::Shade, ""},
      {"portrait_lock", SpriteKind::Shade, ""},
      {"lock", SpriteKind::Padlock, ""},
      {"padlock", SpriteKind::Padlock, ""},
      {"block_1", SpriteKind::Rounded, ""},
      {"button_UnlockVideo", SpriteKind::Rounded, "UNLOCK VIDEO"},
      {"portrait_glow", SpriteKind::Outline, ""},
      {"mode_highlight", SpriteKind::Outline, ""},
      {"tick", SpriteKind::Tick, ""},
      {"flag_2", SpriteKind::Flag, ""},
      {"style_RunIn", SpriteKind::Rounded, "RUN IN"},
      {"teaser_default", SpriteKind::Portrait, ""},
      {"hand", SpriteKind::Ring, ""},
      // A rating's stars, the lit one not a bar for all its "fill".
      {"star_empty", SpriteKind::Star, ""},
      {"star_filled", SpriteKind::Star, ""},
      {"star_fill", SpriteKind::Star, ""},
  };
  for (const Case& c : cases) {
    const SpriteStyle s = StyleOf(c.sprite);
    EXPECT_EQ(s.kind, c.kind) << c.sprite;
    EXPECT_EQ(s.label, c.label) << c.sprite;
    EXPECT_GT(s.tint.a, 0.f) << c.sprite << " must show";
  }
  EXPECT_FALSE(StyleOf("star_empty").solid);
  EXPECT_TRUE(StyleOf("star_filled").solid);
  EXPECT_TRUE(StyleOf("star_fill").solid);
  // Punch and kick are told apart by colour, not only by their label.
  EXPECT_NE(StyleOf("button_Punch").tint, StyleOf("button_Kick").tint);
}

TEST(RenderImage, ComparesByChannelToleranceAndCountsPixels) {
  Picture a{2, 2, std::vector<std::uint8_t>(16, 100)};
  Picture b = a;
  b.pixels[0] = 130;  // within 40
  b.pixels[6] = 160;  // pixel 1, green off by 60
  b.pixels[12] = 0;   // pixel 3, red off by 100
  const Difference d = Compare(a, b, 40);
  EXPECT_TRUE(d.sameSize);
  EXPECT_EQ(d.pixels, 2);
  EXPECT_EQ(d.largest, 100);
  ASSERT_EQ(d.map.pixels.size(), 16u);
  EXPECT_EQ(d.map.pixels[4], 255);  // differing pixels are red in the map
  EXPECT_EQ(d.map.pixels[5], 0);
  EXPECT_NE(d.map.pixels[1], 0);  // the others are a faded copy
  EXPECT_EQ(Compare(a, a, 0).pixels, 0);
  Picture small{1, 2, std::vector<std::uint8_t>(8, 100)};
  EXPECT_FALSE(Compare(a, small, 40).sameSize);
}

TEST(RenderImage, WritesAndReadsPngAndSaysWhenItCannot) {
  const auto dir = std::filesystem::temp_directory_path() / "grapplore_render_png";
  Picture p{3, 2, {}};
  for (int i = 0; i < 3 * 2 * 4; ++i) p.pixels.push_back(static_cast<std::uint8_t>(i * 10));
  ASSERT_FALSE(WritePng(dir / "p.png", p));
  std::string error;
  auto back = ReadPng(dir / "p.png", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->pixels, p.pixels);
  EXPECT_TRUE(WritePng(dir / "empty.png", Picture{}));
  EXPECT_TRUE(WritePng("/proc/no/such/place.png", p));
  EXPECT_FALSE(ReadPng(dir / "missing.png", error));
  EXPECT_NE(error.find("missing.png"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(RenderLooks, EveryRosterBodyHasItsOwnLook) {
  const auto looks = grapplore::WrestlerLooks();
  ASSERT_EQ(looks.size(), 15u);
  for (const char* key : {"W0", "W9", "E1", "E5"})
    EXPECT_NE(grapplore::FindWrestlerLook(key), nullptr);
  EXPECT_EQ(grapplore::FindWrestlerLook("wrestler_4"), grapplore::FindWrestlerLook("W4"));
  // The character screen's portraits and its showroom models are the roster's own looks.
  EXPECT_EQ(grapplore::FindWrestlerLook("portrait_3"), grapplore::FindWrestlerLook("W3"));
  EXPECT_EQ(grapplore::FindWrestlerLook("Wrestler7"), grapplore::FindWrestlerLook("W7"));
  EXPECT_EQ(grapplore::FindWrestlerLook("portrait_glow"), nullptr);
  EXPECT_EQ(grapplore::FindWrestlerLook("W10"), nullptr);
  EXPECT_EQ(grapplore::FindWrestlerLook("wrestler_"), nullptr);
  // Distinct at a glance: no two wrestlers share their trunks' colour.
  for (std::size_t i = 0; i < looks.size(); ++i)
    for (std::size_t j = i + 1; j < looks.size(); ++j)
      EXPECT_GT(glm::length(looks[i].trunks - looks[j].trunks), 0.15f)
          << looks[i].key << " and " << looks[j].key;
}

}  // namespace
}  // namespace render

// The entrance styles' preview videos: the player taps through to the style choice and on each
// style's button, and that style's preview plays on its screen (the others are put away); the
// videos follow the game's pause as the video controller says: one playing plays on while the
// game is held, one that is not stays still until the game goes on.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/scene_paths.h"
#include "platform/render/video_player.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/canvas_layout.h"
#include "tests/support/pre_fight.h"

namespace grapplore {
namespace {

constexpr std::array<const char*, 3> kPreviews = {"PreFight/FightCanvas/Styles/DanceInfo/Preview",
                                                  "PreFight/FightCanvas/Styles/CarInfo/Preview",
                                                  "PreFight/FightCanvas/Styles/RunInInfo/Preview"};

// The style whose preview is on screen and playing, or -1; every other preview must be away.
int Playing(test::PreFightScreens& s) {
  int on = -1;
  for (int i = 0; i < 3; ++i) {
    gp::GameObject* o = s.engine().Find(kPreviews[i]);  // active objects only
    if (!o) continue;
    auto* v = o->GetComponent<gp::VideoPlayer>();
    if (v && v->isPlaying()) {
      EXPECT_EQ(on, -1) << "two previews play at once";
      on = i;
    }
  }
  return on;
}

gp::VideoPlayer* Video(test::PreFightScreens& s, int style) {
  gp::GameObject* o = s.engine().Find(kPreviews[style]);
  return o ? o->GetComponent<gp::VideoPlayer>() : nullptr;
}

TEST(StylePreviewVideo, TheStyleTappedPlaysItsPreviewOnItsScreen) {
  test::PreFightScreens s(0);
  s.ToStyles();
  ASSERT_EQ(Playing(s), 0) << "the style choice opens on the dance, playing its preview";
  for (int style : {1, 2, 0, 2}) {
    SCOPED_TRACE(style);
    s.Tap(paths::kStyles[style]);
    ASSERT_EQ(Playing(s), style);
    gp::VideoPlayer* v = Video(s, style);
    const double startedAt = v->time();
    EXPECT_LT(startedAt, 0.1) << "a preview shown again starts from its beginning";
    s.h.StepSeconds(1.5);
    EXPECT_NEAR(v->time() - startedAt, 1.5, 0.05);
    // The playhead under the screen shows how far it has played.
    auto* bar = s.engine().Find(std::string(kPreviews[style]) + "/Playhead");
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->GetComponent<gp::Image>()->fillAmount(), v->time() / v->length, 0.01);
    // Drawn where the player can see it: on the canvas, clear of the buttons and the title.
    const auto screen = gp::CanvasRectOf(v->gameObject());
    ASSERT_TRUE(screen);
    EXPECT_GE(screen->x, 0.f);
    EXPECT_LE(screen->x + screen->width, 1920.f);
    for (std::string_view other :
         {paths::kStyles[0], paths::kStyles[1], paths::kStyles[2], paths::kStyleSelect}) {
      gp::GameObject* o = s.engine().Find(other);
      ASSERT_NE(o, nullptr) << other;
      EXPECT_FALSE(test::Overlap(*screen, *gp::CanvasRectOf(*o))) << other;
    }
    gp::GameObject* title = s.engine().Find("PreFight/FightCanvas/LineUp/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(test::Overlap(*screen, *gp::CanvasRectOf(*title)));
  }
  // On to the fight: the previews go with the style choice.
  s.Tap(paths::kStyleSelect);
  EXPECT_EQ(Playing(s), -1);
}

TEST(StylePreviewVideo, APlayingPreviewPlaysOnWhileTheGameIsHeldAndAStoppedOneWaits) {
  test::PreFightScreens s(0);
  s.ToStyles();
  s.Tap(paths::kStyles[1]);
  gp::VideoPlayer* v = Video(s, 1);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->isPlaying());

  // Held (the offline guard, a panel): a playing preview keeps its speed and goes on.
  s.engine().Time().SetTimeScale(0.f);
  double before = v->time();
  s.h.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(v->playbackSpeed(), 1.f);
  EXPECT_NEAR(v->time() - before, 1.0, 0.05);

  // Paused while held, it is given speed 0: played again before the game goes on, it stays still.
  v->Pause();
  s.h.StepFrames(2);
  EXPECT_FLOAT_EQ(v->playbackSpeed(), 0.f);
  v->Play();
  before = v->time();
  s.h.StepSeconds(1.0);
  EXPECT_NEAR(v->time(), before, 1e-6);

  // The game goes on: speed 1 again, and the preview moves.
  s.engine().Time().SetTimeScale(1.f);
  s.h.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(v->playbackSpeed(), 1.f);
  EXPECT_NEAR(v->time() - before, 1.0, 0.05);
}

}  // namespace
}  // namespace grapplore

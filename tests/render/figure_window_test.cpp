// The window's figures and touch controls as it draws them: the wrestlers are the pose
// library's posed bodies at their animator's clip and time, and the touch controls leave the
// picture while a gamepad plays and come back with the mouse.
#include <SDL.h>

#include <gtest/gtest.h>

#include "app/window_front.h"
#include "media/figure_pose.h"
#include "platform/animation/animator.h"
#include "platform/engine/asset_root.h"
#include "platform/engine/engine.h"
#include "platform/render/drawing.h"
#include "platform/ui/rect_transform.h"
#include "render/figure_pose_draw.h"
#include "render/front_end.h"
#include "render/letterbox.h"
#include "tests/render/window_fixture.h"
#include "tests/support/virtual_pad.h"

namespace grapplore::test {
namespace {

constexpr const char* kFighter = "Gameplay/Roster/PlayerFighters/W0";

bool SameSolid(const render::Solid& a, const render::Solid& b) {
  if (a.shape != b.shape || glm::length(a.color - b.color) > 1e-4f) return false;
  for (int c = 0; c < 4; ++c)
    if (glm::length(a.model[c] - b.model[c]) > 1e-4f) return false;
  return true;
}

TEST(RenderWindowFigures, TheWindowDrawsTheWrestlersAsThePoseLibraryPosesThem) {
  GameRun run(true);
  if (!run.ok()) GTEST_SKIP() << "no offscreen OpenGL 3.3 here";
  ASSERT_EQ(run.Run(std::string(kLevelOneSetup) + kReachTheRing + "key down j\nframes 2\n"), "");
  gp::Engine& e = run.runner().engine();
  gp::GameObject* fighter = e.Find(kFighter);
  ASSERT_NE(fighter, nullptr);
  const gp::Animator* animator = fighter->GetComponent<gp::Animator>();
  bool punching = false;
  for (int i = 0; i < 120 && !punching; ++i) {
    run.runner().StepFrame();
    punching = animator->GetCurrentAnimatorStateInfo(0).IsName("Punch0");
  }
  ASSERT_TRUE(punching) << "J did not start the punch";
  run.runner().StepFrames(6);  // into the swing, a frame drawn at each step

  gp::PoseLibrary library;
  ASSERT_TRUE(library.LoadDirectory(e.GetSystem<gp::AssetRoot>().dir() / "poses"));
  const auto looks = MakeGameLooks();
  const auto lookOf = [&](const gp::GameObject& body) {
    const gp::Drawing* d = body.GetComponent<gp::Drawing>();
    return d ? looks->Wrestler(d->look) : nullptr;
  };
  const auto figures = gp::PoseScene(e, library, [&](const gp::GameObject& body) {
    const render::FigureLook* look = lookOf(body);
    return look ? gp::FigureBuild{look->height, look->bulk} : gp::FigureBuild{};
  });
  const gp::PosedFigure* posed = nullptr;
  for (const auto& f : figures)
    if (f.object == fighter) posed = &f;
  ASSERT_NE(posed, nullptr);
  EXPECT_EQ(posed->clip(), "punch_0_windup") << "the fighter's clip as the library names it";

  // Every solid of that posed body is in what the window drew in its last frame.
  std::vector<render::Solid> expected;
  const render::FigureLook* look = lookOf(*fighter);
  ASSERT_NE(look, nullptr);
  render::AddPosedFigure(*look, *posed, expected);
  ASSERT_FALSE(expected.empty());
  const render::WorldView& drawn = run.window()->frontEnd().lastWorld();
  int found = 0;
  for (const render::Solid& s : expected)
    for (const render::Solid& d : drawn.solids)
      if (SameSolid(s, d)) {
        ++found;
        break;
      }
  EXPECT_EQ(found, static_cast<int>(expected.size()))
      << "the window drew the fighter otherwise than the pose library poses it";
}

using test::VirtualPad;

TEST(RenderWindowGamepad, TheTouchControlsLeaveThePictureWhileThePadPlaysAndComeBack) {
  GameRun run(true, 640, 360);
  if (!run.ok()) GTEST_SKIP() << "no offscreen OpenGL 3.3 here";
  ASSERT_EQ(run.Run(std::string(kLevelOneSetup) + kReachTheRing), "");
  render::FrontEnd& front = run.window()->frontEnd();
  if (!front.gamepad()) GTEST_SKIP() << "SDL's game controller support did not start";
  // An offscreen window never has the focus, and SDL holds back a controller's events from an
  // application without it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  run.runner().StepFrames(2);  // the window opens the plugged-in controller

  // A point of the punch button in the picture, and its colour when it is drawn.
  gp::GameObject* punch = run.runner().engine().Find("Gameplay/HUD/Controls/Punch");
  ASSERT_NE(punch, nullptr);
  const gp::FrameSize win = front.windowSize();
  // Near the button's lower left corner, clear of its label.
  const gp::Rect r = *gp::CanvasRectOf(*punch);
  const gp::Vec2 at =
      render::CanvasToWindow({r.x + r.width * 0.2f, r.y + r.height * 0.25f}, win.width, win.height);
  auto red = [&](const char* name) {
    const auto file = OutputDir() / (std::string(name) + "-shot.png");
    EXPECT_EQ(run.Run("screenshot \"" + file.string() + "\"\n"), "");
    std::string error;
    auto p = render::ReadPng(file, error);
    EXPECT_TRUE(p) << error;
    if (!p) return false;
    const std::uint8_t* px =
        &p->pixels[(static_cast<std::size_t>(at.y) * static_cast<std::size_t>(p->width) +
                    static_cast<std::size_t>(at.x)) *
                   4];
    return px[0] > 150 && px[1] < 90 && px[2] < 90;
  };
  EXPECT_TRUE(red("controls_shown")) << "the punch button is drawn before the pad plays";

  pad.Button(SDL_CONTROLLER_BUTTON_X, true);  // block: the pad is the last input
  run.runner().StepFrames(3);
  pad.Button(SDL_CONTROLLER_BUTTON_X, false);
  run.runner().StepFrames(3);
  EXPECT_FALSE(red("controls_hidden")) << "the touch controls still show while the pad plays";
  EXPECT_TRUE(punch->activeInHierarchy()) << "hiding them is the window's, not the game's";

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = static_cast<Sint32>(at.x);
  motion.motion.y = static_cast<Sint32>(at.y);
  SDL_PushEvent(&motion);
  run.runner().StepFrames(2);
  EXPECT_TRUE(red("controls_back")) << "the mouse did not bring the touch controls back";
}

}  // namespace
}  // namespace grapplore::test

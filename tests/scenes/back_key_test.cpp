// The phone's back key (escape) on every screen does what the screen's own way back does, and
// never starts the game over from the splash.
#include <gtest/gtest.h>

#include "common/menu_paths.h"
#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "match/fk_manage.h"
#include "platform/input/input.h"
#include "tests/support/menu_flow.h"
#include "tests/support/pre_fight.h"

namespace grapplore::test {
namespace {

namespace mp = menu_paths;

// Simulates the escape key and checks which scene or panel the press leads to. A press is held for
// one frame and then released for two, so the next one starts from a released key. The tests share
// no state beyond these helpers: a headless app is built for each case, and presses made in a row
// build on each other, since each acts on what the one before left open.
void Back(gp::test::Headless& h) {
  auto& input = h.engine().GetSystem<gp::Input>();
  input.SetKey("escape", true);
  h.StepFrames(1);
  input.SetKey("escape", false);
  h.StepFrames(2);
}
void Back(MenuFlow& f) {
  Back(f.h);
}

TEST(BackKey, AMenuScreenGoesWhereItsBackButtonGoes) {
  struct Case {
    std::string_view from, to;
  };
  const Case cases[] = {
      {scene_names::CharacterSelection, scene_names::MainMenu},
      {scene_names::LevelSelection, scene_names::CharacterSelection},
      {scene_names::ModesSelection, scene_names::MainMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from));
    MenuFlow f;
    f.Load(c.from);
    Back(f);
    EXPECT_EQ(f.scene(), c.to);
  }
}

TEST(BackKey, TheMainMenuAsksToLeaveAndAnOpenPanelClosesFirst) {
  MenuFlow f;
  f.Load(scene_names::MainMenu);
  f.h.StepFrames(2);
  Back(f);
  EXPECT_EQ(f.scene(), scene_names::MainMenu);
  EXPECT_TRUE(f.Shown(mp::kExitPanel)) << "the home screen's back is the exit dialog";
  Back(f);
  EXPECT_FALSE(f.Shown(mp::kExitPanel)) << "back again is the dialog's no";
  EXPECT_FALSE(f.engine().quitRequested());

  ASSERT_TRUE(f.Tap(mp::kMenuSettings));
  ASSERT_TRUE(f.Shown(mp::kSettingsPanel));
  Back(f);
  EXPECT_FALSE(f.Shown(mp::kSettingsPanel));
  // The settings panel lies over the main menu, so a key handled by both would close the panel and
  // raise the exit dialog in the same press.
  EXPECT_FALSE(f.Shown(mp::kExitPanel)) << "one key, one step back";
  EXPECT_EQ(f.scene(), scene_names::MainMenu);
}

TEST(BackKey, TheMatchPausesAndResumesAndThePreFightGoesBackToTheLevels) {
  {
    PreFightScreens p(0);
    p.h.StepFrames(2);
    // Loads are counted because reloading the same scene would leave the active scene's name
    // unchanged.
    const auto loads = p.engine().sceneLoadCount();
    Back(p.h);  // the objective panel has no way back
    EXPECT_EQ(p.engine().sceneLoadCount(), loads);
    p.Tap(paths::kObjectiveOk);
    ASSERT_TRUE(p.h.StepUntil([&] { return p.Usable(paths::kPreFightBack); }, 5));
    Back(p.h);
    EXPECT_EQ(p.engine().activeSceneName(), scene_names::LevelSelection);
  }
  MenuFlow f;
  f.Load(scene_names::GamePlay);
  ASSERT_TRUE(ReachTheRing(f.h));
  ASSERT_TRUE(f.h.StepUntil(
      [&] {
        auto* fk = f.engine().FindObjectOfType<FKManage>();
        return fk && fk->RoundStarted;
      },
      20.0));
  const auto loads = f.engine().sceneLoadCount();
  Back(f);
  EXPECT_TRUE(f.Shown("Gameplay/HUD/PausePanel"));
  // The pause sets the time scale to 0, but the helper steps whole frames rather than seconds, so
  // the second press still gets through.
  EXPECT_EQ(f.engine().Time().timeScale(), 0.f);
  Back(f);
  EXPECT_FALSE(f.Shown("Gameplay/HUD/PausePanel"));
  EXPECT_EQ(f.engine().Time().timeScale(), 1.f);
  EXPECT_EQ(f.engine().sceneLoadCount(), loads);
  EXPECT_EQ(f.scene(), scene_names::GamePlay);
}

}  // namespace
}  // namespace grapplore::test

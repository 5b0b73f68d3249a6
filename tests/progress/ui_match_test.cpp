// A whole match on the real "GamePlay" scene with the panels built onto its HUD, played by the
// autopilot: the knock-out's round end runs the closing count, the result panel opens, and the
// win leads on to the next level.
#include <gtest/gtest.h>

#include "app/autopilot.h"
#include "common/scene_names.h"
#include "moves/combo_manager.h"
#include "progress/level_choice.h"
#include "scenes/scenes.h"
#include "tests/support/pre_fight.h"
#include "tests/support/test_ring.h"

namespace grapplore::test {
namespace {

// Wraps the real builder so that the scene ends up with panels exactly where it lacks them. The
// next level's load runs it again, which is why the last assertions can find panels there too.
void BuildGamePlayWithPanels(gp::Engine& e) {
  BuildGamePlay(e);
  for (gp::Component* c : e.allComponents())
    if (dynamic_cast<UI*>(c)) return;  // the scene builds its own panels now
  for (gp::GameObject* o : e.AllObjects())
    if (o->name() == "HUD" && !o->transform().parent()) {
      BuildInMatchPanels(e, o);
      return;
    }
  // Without a parentless "HUD" there is nothing to attach to, so the test is marked failed here
  // rather than only at the missing panels later.
  ADD_FAILURE() << "GamePlay has no HUD";
}

TEST(UiWholeMatch, TheKnockOutCountsToThreeOpensTheResultAndAWinLeadsOn) {
  gp::test::Headless h(7);
  Autopilot pilot(7);
  gp::Engine& e = h.engine();
  e.RegisterScene(std::string(scene_names::GamePlay), kGamePlayBuildIndex, BuildGamePlayWithPanels);
  gp::Store& s = e.Prefs();
  // Written before the load, because the panels take their level at match start; the stored level
  // 0 shows as "LEVEL  1".
  WriteLevelChoice(s, 0, 3);
  keys::Music.Set(s, "On");
  keys::Sound.Set(s, "On");
  keys::Coin.Set(s, 500);
  e.LoadScene(scene_names::GamePlay);
  h.StepFrames(1);
  ASSERT_TRUE(ReachTheRing(h));
  UI* ui = UI::ui_Intance.Get();
  ASSERT_NE(ui, nullptr);
  ASSERT_EQ(ui->level_no_text->text, "LEVEL  1");

  const auto resultShown = [&] {
    return ui->winPanel->activeInHierarchy() || ui->failPanel->activeInHierarchy();
  };
  bool shown = false;
  // 60 * 300 = 18000 frames, five minutes at 60 frames a second; the loop ends on the first frame
  // that shows a result.
  for (int frame = 0; frame < 60 * 300 && !shown; ++frame) {
    pilot.BeforeFrame(e);
    h.StepFrames(1);
    shown = resultShown();
  }
  ASSERT_TRUE(shown) << "no result panel within five minutes";
  ComboManager* cm = ComboManager::cm_Instance.Get();
  ASSERT_NE(cm, nullptr);
  // The test does not fix who wins, so the expectations below follow the recorded winner.
  const bool won = cm->winnerPerson == "Player";
  EXPECT_EQ(ui->winPanel->activeInHierarchy(), won);
  EXPECT_EQ(ui->failPanel->activeInHierarchy(), !won);
  EXPECT_EQ(ui->Counter->text, "3");
  EXPECT_FALSE(ui->pauseBtn->activeSelf());
  EXPECT_EQ(h.engine().GetSystem<gp::AudioSystem>().recorder()->Count(won ? "you_win_voice"
                                                                          : "you_lose_voice"),
            1);
  // Long enough for the half-second summary and for a rate prompt scheduled after it; the clock
  // must be held either way.
  h.StepSeconds(1.5);
  EXPECT_FLOAT_EQ(e.Time().timeScale(), 0.f) << "the result holds the match";
  if (!won) {
    EXPECT_EQ(e.GetSystem<gp::Analytics>().recorder()->Count("E_LevelFail"), 1);
    return;
  }
  EXPECT_EQ(keys::E_LevelNumber.Get(s), 1);
  EXPECT_EQ(keys::E_UnlockLevel.Get(s), 2);
  // Read before the claim, which leads to the scene and its level tuning being replaced.
  const int reward = UI::LevelReward();
  ui->Claim_button_Pressed();
  // The registration empties once the old scene is gone. From here on `ui` points at destroyed
  // panels, so the new ones are looked up again below.
  ASSERT_TRUE(h.StepUntil([&] { return !UI::ui_Intance; }, 5.0)) << "the next level never loaded";
  h.StepFrames(1);
  EXPECT_EQ(keys::Coin.Get(s), 500 + reward);
  ASSERT_TRUE(ReachTheRing(h));
  ASSERT_NE(UI::ui_Intance.Get(), nullptr);
  EXPECT_EQ(UI::ui_Intance->level_no_text->text, "LEVEL  2");
}

}  // namespace
}  // namespace grapplore::test

// The self-contained level-complete panel: it opens with the game held, offers the double reward
// when its opening animation ends and the claim a second later, counts the coins in step by step
// on real time, advances the level marker and loads the next scene; it pays once.
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/animation_library.h"
#include "platform/services/network.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "progress/level_complete_policies.h"
#include "tests/support/headless.h"

namespace grapplore::test {
namespace {

// One state of 0.5 s that doesn't loop, shared by the opening and the coins effect. The waits in
// the tests are built on that length.
constexpr const char* kClip = R"({"name": "panel_once", "defaultState": "Play", "ikPass": false,
  "states": [{"name": "Play", "clip": {"length": 0.5, "loop": false}}]})";

// Seeds the store before the scene loads, so the panel opens on those coins and that marker. The
// level is an index into points, counted from 0.
struct Panel {
  Panel(std::vector<int> points, int level, int total = 10, int coins = 0, int marker = 0) {
    h.engine().Prefs().SetInt("Coin", coins);
    h.engine().Prefs().SetInt("Marker", marker);
    auto& library = h.engine().GetSystem<gp::AnimationLibrary>();
    library.LoadText(kClip, "test");
    // Where the panel leads when it is done; the tests recognise the move by this scene's name.
    h.engine().RegisterScene("Next", 2, [](gp::Engine& e) { e.CreateObject("NextScene"); });
    // These three are copied into the builder, so it doesn't hold references to the constructor's
    // arguments.
    h.LoadScene("Level", [&, points, level, total](gp::Engine& e) {
      e.CreateObject("EventSystem")->AddComponent<gp::EventSystem>();
      gp::GameObject* canvas = e.CreateObject("Canvas");
      canvas->AddComponent<gp::Canvas>();
      gp::GameObject* o = e.CreateObject("Complete", canvas);
      auto* p = o->AddComponent<LevelCompletePolicies>();
      auto text = [&](const char* name) {
        return e.CreateObject(name, o)->AddComponent<gp::Text>();
      };
      p->totalcoinstxt = text("Total");
      p->earnedcoinstxt = text("Earned");
      p->claimbtn = e.CreateObject("Claim", o)->AddComponent<gp::Button>();
      p->doublecoinsbtn = e.CreateObject("Double", o)->AddComponent<gp::Button>();
      auto animate = [&](gp::GameObject* at) {
        auto* a = at->AddComponent<gp::Animator>();
        a->SetController(e.GetSystem<gp::AnimationLibrary>().Find("panel_once"));
        // The panel sets the time scale to 0. On scaled time the opening would never end, and the
        // buttons that wait for it would never wake.
        a->SetUpdateMode(gp::AnimatorUpdateMode::UnscaledTime);
        return a;
      };
      p->animationcompletetime = animate(o);
      p->coinseffect = animate(e.CreateObject("CoinsEffect", o));
      p->levelpoints = points;
      p->current_level_no = level;
      p->total_levels = total;
      p->keycoinsname = "Coin";
      p->keylevelname = "Marker";
      // Seconds between two counting steps, and the 0.05 in the waits of the tests.
      p->coinsanimationSpeed = 0.05f;
      panel = p;
    });
  }
  gp::Store& store() { return h.engine().Prefs(); }
  bool ClaimUsable() { return panel->claimbtn->interactable; }
  bool DoubleUsable() { return panel->doublecoinsbtn->interactable; }

  gp::test::Headless h;
  // Tests that let the next scene load read the store afterwards and not the panel, which belongs
  // to the old scene.
  gp::Ref<LevelCompletePolicies> panel;
};

TEST(LevelCompletePolicies, TheButtonsWakeAfterTheOpeningAndTheClaimCountsTheCoinsIn) {
  // Level index 1 earns the second entry, 100 coins, on top of the 40 already stored.
  Panel p({50, 100, 150}, 1, 10, 40, 1);
  EXPECT_FLOAT_EQ(p.h.engine().Time().timeScale(), 0.f) << "the game is held behind the panel";
  EXPECT_FALSE(p.ClaimUsable());
  EXPECT_FALSE(p.DoubleUsable());
  EXPECT_EQ(p.panel->totalcoinstxt->text, "40");
  EXPECT_EQ(p.panel->earnedcoinstxt->text, "100");
  EXPECT_FALSE(p.h.engine().Find("Canvas/Complete/CoinsEffect"));

  p.h.StepSeconds(0.6);  // the opening animation has played
  EXPECT_TRUE(p.DoubleUsable());
  EXPECT_FALSE(p.ClaimUsable());
  // Now 1.65 s in, past the 0.5 s opening and the further second the claim waits.
  p.h.StepSeconds(1.05);
  EXPECT_TRUE(p.ClaimUsable());

  p.panel->claim_btn_pressed();
  EXPECT_FALSE(p.ClaimUsable());
  EXPECT_FALSE(p.DoubleUsable());
  p.panel->claim_btn_pressed();  // a second press pays nothing more
  p.panel->onrewardComplete();   // nor does a late video
  // The coins effect plays (0.5 s), then 20 steps of 5 coins every 0.05 s.
  p.h.StepSeconds(0.55 + 10 * 0.05);
  // About ten of the twenty steps have run, near 90 coins. The bounds are wide because a frame
  // more or less can shift the count by a step.
  EXPECT_GT(p.store().GetInt("Coin"), 40);
  EXPECT_LT(p.store().GetInt("Coin"), 140);
  // Ten steps are left; the time of two more is slack.
  p.h.StepSeconds(12 * 0.05);
  EXPECT_EQ(p.store().GetInt("Coin"), 140);
  // Counting down changes the text, not this field, which still holds the full reward.
  EXPECT_EQ(p.panel->levelcoins, 100);
  EXPECT_EQ(p.panel->earnedcoinstxt->text, "0");
  EXPECT_EQ(p.panel->totalcoinstxt->text, "140");
  EXPECT_EQ(p.store().GetInt("Marker"), 2);
  p.h.StepSeconds(1.1);
  EXPECT_EQ(p.h.engine().activeSceneName(), "Next");
  EXPECT_TRUE(p.h.log().Contains("i am loading next level"));
}

TEST(LevelCompletePolicies, TheDoubleRewardPaysTwiceAndOddValuesRoundUpToAStep) {
  struct Case {
    int points;
    bool doubled;
    int paid;
  };
  // Doubling comes before rounding up to a multiple of 5: 12 doubled is 24 and pays 25, where
  // rounding first would give 15 and pay 30.
  for (const Case c :
       {Case{100, true, 200}, Case{12, false, 15}, Case{12, true, 25}, Case{0, false, 0}}) {
    SCOPED_TRACE(std::to_string(c.points) + (c.doubled ? " doubled" : ""));
    Panel p({c.points}, 0);
    // Past the 1.5 s after which both buttons can be used.
    p.h.StepSeconds(2.0);
    if (c.doubled) {
      p.panel->reward_btn_pressed();
      EXPECT_TRUE(p.panel->is_show_rewardVideo);
      // The test reports the video as finished itself; the press alone only starts it.
      p.panel->onrewardComplete();
    } else {
      p.panel->claim_btn_pressed();
    }
    // The largest reward, 200, takes 40 steps of 5. Time for 45 leaves some slack, and the 0.6 s
    // covers the coins effect that plays first.
    p.h.StepSeconds(0.6 + 45 * 0.05);
    EXPECT_EQ(p.store().GetInt("Coin"), c.paid);
    EXPECT_EQ(p.store().GetInt("Marker"), 1);
  }
}

// A marker already above the level stays as it is, so replaying level 2 with marker 5 keeps 5.
// Otherwise it becomes level + 1, held to the total: level 5 with marker 2 gives 6, and 10 of 10
// stays 10.
TEST(LevelCompletePolicies, TheMarkerAdvancesOnlyPastTheNewestLevelAndStopsAtTheEnd) {
  struct Case {
    int marker, level, total, after;
  };
  for (const Case c : {Case{0, 0, 10, 1}, Case{3, 3, 10, 4}, Case{2, 5, 10, 6}, Case{5, 2, 10, 5},
                       Case{9, 9, 10, 10}, Case{10, 10, 10, 10}})
    EXPECT_EQ(LevelCompletePolicies::NextMarker(c.marker, c.level, c.total), c.after)
        << c.marker << " " << c.level;
}

TEST(LevelCompletePolicies, OfflineTheDoubleRewardCannotStartButTheClaimStays) {
  Panel p({100}, 0);
  // The connection goes after the panel has opened but before the opening animation ends, so it is
  // missing when the double button would wake.
  p.h.engine().GetSystem<gp::Network>().SetOverride(gp::NetworkReachability::None);
  p.h.StepSeconds(2.0);
  EXPECT_FALSE(p.DoubleUsable());
  EXPECT_TRUE(p.ClaimUsable());
  EXPECT_TRUE(p.h.log().Contains("not internet availale"));
}

TEST(LevelCompletePolicies, ALevelWithoutListedCoinsPaysNothingAndStillMovesOn) {
  // Index 4 lies past the end of a list with one entry; the reward is then 0 instead of a read
  // outside the list.
  Panel p({100}, 4);
  EXPECT_EQ(p.panel->currentcoins, 0);
  p.h.StepSeconds(2.0);
  p.panel->claim_btn_pressed();
  p.h.StepSeconds(2.5);
  EXPECT_EQ(p.store().GetInt("Coin"), 0);
  // The marker moves from 0 straight to level + 1, even though nothing was paid.
  EXPECT_EQ(p.store().GetInt("Marker"), 5);
  EXPECT_EQ(p.h.engine().activeSceneName(), "Next");
}

}  // namespace
}  // namespace grapplore::test

// The win panel: the ladder bookkeeping, its analytics on both channels, the teaser, the rating
// prompt, the reward count-down and its alternatives (double reward, skip level), and leaving.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "platform/engine/log.h"
#include "platform/services/ads.h"
#include "services/ad_manager_app_lovin.h"
#include "tests/support/test_ring.h"

namespace grapplore::test {
namespace {

// Opens the win panel and lets its half-second summary run.
void Win(TestRing& m) {
  // The panel opens within the call, but the bookkeeping follows half a second later. The 0.6 s
  // leaves a small margin, so callers can read the advanced keys as soon as this returns.
  m.ui().onLevelComplete();
  m.h.StepSeconds(0.6);
}

// Steps until the panels have left for another scene (or another copy of this one).
bool StepUntilLeft(TestRing& m, int builds, double maxSeconds = 3.0) {
  // Moving on to the next level loads the same scene again, so the scene name alone would not
  // change; the build count does. Callers pass the count from before leaving, and get false if the
  // time runs out.
  return m.h.StepUntil([&] { return m.scene() != scene_names::GamePlay || m.builds > builds; },
                       maxSeconds);
}

TEST(UiWin, TheLadderAdvancesAndLeavingGoesToTheNextLevelOrHome) {
  struct Case {
    const char* label;
    int level, unlock;
    int levelAfter, unlockAfter;
    std::string_view next;
  };
  // The level moves up by one and stops at 25, after a stored value outside the ladder is pulled
  // back in: 30 ends at 25, -4 counts as 0 and ends at 1. The unlock count rises only when the
  // newest level was won: 9 with 10 unlocked gives 11, but 3 with 7 unlocked stays at 7. The way
  // out depends on the unlock count, not on the level: 11 with 25 unlocked still goes to the main
  // menu.
  const std::vector<Case> cases = {
      {"first level, newest", 0, 1, 1, 2, scene_names::GamePlay},
      {"newest mid-ladder", 9, 10, 10, 11, scene_names::GamePlay},
      {"an older level", 3, 7, 4, 7, scene_names::GamePlay},
      {"the last level", 24, 25, 25, 25, scene_names::MainMenu},
      {"older level, all unlocked", 10, 25, 11, 25, scene_names::MainMenu},
      {"a stored level past the ladder", 30, 25, 25, 25, scene_names::MainMenu},
      {"a negative stored level", -4, 1, 1, 2, scene_names::GamePlay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TestRing m;
    keys::E_LevelNumber.Set(m.store(), c.level);
    keys::E_UnlockLevel.Set(m.store(), c.unlock);
    m.Open();
    m.ui().onLevelComplete();
    EXPECT_TRUE(m.Shown(m.ui().winPanel.Get()));
    EXPECT_EQ(m.h.log().Count("Win panel opens: 300 coins", spdlog::level::info), 1);
    EXPECT_EQ(keys::E_LevelNumber.Get(m.store()), c.level) << "the summary waits half a second";
    m.h.StepSeconds(0.6);
    EXPECT_EQ(keys::E_LevelNumber.Get(m.store()), c.levelAfter);
    EXPECT_EQ(keys::E_UnlockLevel.Get(m.store()), c.unlockAfter);
    EXPECT_EQ(m.ui().coins_to_back_count, 300);
    EXPECT_EQ(m.Text(m.ui().totalScore), "300");
    EXPECT_FALSE(m.Source(m.ui().music)->enabled());

    m.Press(paths::kWinClaim);
    ASSERT_TRUE(StepUntilLeft(m, 1));
    EXPECT_EQ(m.scene(), c.next);
    if (c.next == scene_names::GamePlay) {
      // The reloaded scene needs a frame to fill in its text. From here m.ui() is the new copy's,
      // and its text is one above the stored zero-based level.
      m.h.StepFrames(1);
      EXPECT_EQ(m.Text(m.ui().level_no_text), "LEVEL  " + std::to_string(c.levelAfter + 1));
    }
  }
}

TEST(UiWin, LevelEventsGoOutOnBothChannelsInOrderWithTheAdvancedLevel) {
  struct Case {
    int level;
    int mode;
    std::vector<std::string> names;
    int levelWin, levelUp;
  };
  // For a stored 4 the win advances the level to 5. LevelWin and the completion name carry that 5,
  // while level_up carries 6. A levelWin of 0 marks the case where no engine event is expected.
  const std::vector<Case> cases = {
      {0, 1, {"LevelWin", "level_up", "level_no_1_complete"}, 1, 2},
      {4, 1, {"LevelWin", "level_up", "level_no_5_complete"}, 5, 6},
      {4, 0, {"level_up", "level_no_5_complete"}, 0, 6},  // the engine event is the easy mode's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " mode " + std::to_string(c.mode));
    TestRing m({.mode = c.mode});
    keys::E_LevelNumber.Set(m.store(), c.level);
    // With 25 levels already unlocked, the expected numbers can only come from the level just won,
    // not from the unlock count.
    keys::E_UnlockLevel.Set(m.store(), 25);
    m.Open();
    Win(m);
    // The level events only: the rating popup's own event may come with the win.
    std::vector<gp::AnalyticsEvent> events;
    for (const auto& ev : m.analytics().events())
      if (ev.name != "show_rateus_panel") events.push_back(ev);
    ASSERT_EQ(events.size(), c.names.size());
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].name, c.names[i]);
    if (c.levelWin) {
      EXPECT_EQ(events[0].channel, gp::AnalyticsChannel::Engine);
      ASSERT_EQ(events[0].parameters.size(), 1u);
      EXPECT_EQ(events[0].parameters[0],
                (gp::AnalyticsParameter{"GamePlay", std::int64_t{c.levelWin}}));
    }
    // The level_up event is second to last with or without LevelWin in front, so it is found from
    // the end. The size check above keeps this subtraction from going below zero.
    const auto& up = events[events.size() - 2];
    EXPECT_EQ(up.channel, gp::AnalyticsChannel::Service);
    ASSERT_EQ(up.parameters.size(), 1u);
    EXPECT_EQ(up.parameters[0], (gp::AnalyticsParameter{"level", std::int64_t{c.levelUp}}));
    EXPECT_EQ(events.back().channel, gp::AnalyticsChannel::Service);
    EXPECT_TRUE(events.back().parameters.empty());
  }
}

TEST(UiWin, TheTeaserShowsTheFirstWrestlerTheBalanceCouldBuy) {
  const std::vector<std::string> lockedAll = {"Big", "G1", "P5", "P4", "G2", "Brix", "Slab"};
  struct Case {
    const char* label;
    int coins;
    std::vector<std::string> owned;  // the rest of the seven are locked at a price
    bool allMissing;                 // no price key written at all: every one reads as owned
    std::string sprite;
  };
  // A rule matches when its wrestler reads as owned, by a price of 0 or no key, and the coins
  // reach its threshold. The rules are tried in order and the first match wins: 20000 coins
  // satisfy both Big at 1500 and Slab at 15000, and Big is shown. One coin short, at 1499 or
  // 14999, leaves the default picture.
  const std::vector<Case> cases = {
      {"fresh store, enough for the first", 1500, {}, true, "teaser_big"},
      {"fresh store, just short", 1499, {}, true, "teaser_default"},
      {"first owned rule wins over later ones", 20000, {"Big", "Slab"}, false, "teaser_big"},
      {"second rule", 2500, {"G1"}, false, "teaser_g1"},
      {"an owned wrestler needs its own threshold", 2999, {"P5"}, false, "teaser_default"},
      {"the last rule", 15000, {"Slab"}, false, "teaser_slab"},
      {"the last rule, short", 14999, {"Slab"}, false, "teaser_default"},
      {"nothing owned", 50000, {}, false, "teaser_default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TestRing m({.online = false});
    keys::Coin.Set(m.store(), c.coins);
    if (!c.allMissing)
      for (const auto& key : lockedAll) m.store().SetInt(key, 1000);
    // The owned keys are written after the locks, because a lock written later would put the price
    // back.
    for (const auto& key : c.owned) m.store().SetInt(key, 0);
    m.Open();
    Win(m);
    EXPECT_EQ(m.ui().MockUp->sprite, c.sprite);
  }
}

TEST(UiWin, ATeaserWithoutItsPictureWarnsAndLeavesTheImage) {
  TestRing m({.online = false});
  // With no price keys written, 3000 coins match the first rule, whose picture is number 0.
  // Emptying the list then leaves that rule with nothing to show.
  keys::Coin.Set(m.store(), 3000);
  m.Open();
  m.ui().MockUpImages.resize(0);
  Win(m);
  EXPECT_EQ(m.ui().MockUp->sprite, "teaser_default");
  EXPECT_EQ(m.h.log().Count("no teaser picture 0", spdlog::level::warn), 1);
  EXPECT_EQ(keys::E_LevelNumber.Get(m.store()), 1) << "the rest of the summary still runs";
}

TEST(UiWin, TheSummaryHoldsTheClockOrLetsTheRatePromptDecide) {
  struct Case {
    const char* label;
    bool online;
    int rateUs;
    int level;  // before the win
    bool promptScheduled;
  };
  // The prompt needs the network, a game not yet rated (RateUs is not 2), and a win other than the
  // second level, which is the stored index 1.
  const std::vector<Case> cases = {
      {"online, not rated yet", true, 0, 3, true},
      {"online, but the second level was just won", true, 0, 1, false},
      {"offline", false, 0, 3, false},
      {"already rated", true, 2, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TestRing m({.online = c.online});
    keys::RateUs.Set(m.store(), c.rateUs);
    keys::E_LevelNumber.Set(m.store(), c.level);
    keys::E_UnlockLevel.Set(m.store(), 10);
    m.Open();
    Win(m);
    EXPECT_EQ(m.ui().IsInvoking("RateOnComplete"), c.promptScheduled);
    // A scheduled prompt leaves the clock running until RateOnComplete stops it; without one, the
    // summary stops it at once. That is why the scale differs here but is 0 in both cases 0.6 s
    // later.
    EXPECT_FLOAT_EQ(m.clock().timeScale(), c.promptScheduled ? 1.f : 0.f);
    m.h.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(m.clock().timeScale(), 0.f);
    // The count rises only when the prompt has run. At 1 it is still short of the third win, so
    // the panel stays closed.
    EXPECT_EQ(keys::GAMEOVER_COUNT.Get(m.store()), c.promptScheduled ? 1 : 0);
    EXPECT_FALSE(m.Shown(m.ui().ratePanel.Get()));
  }
}

TEST(UiWin, TheRatePanelOpensOnEveryThirdEligibleWin) {
  TestRing m;
  // Three wins from here take the level from 3 to 6, clear of the second level, which is not
  // eligible, and of the end of the ladder, which would lead to the menu.
  keys::E_LevelNumber.Set(m.store(), 3);
  keys::E_UnlockLevel.Set(m.store(), 10);
  m.Open();
  const std::vector<int> countAfter = {1, 2, 0};
  for (int win = 0; win < 3; ++win) {
    SCOPED_TRACE("win " + std::to_string(win + 1));
    Win(m);
    m.h.StepSeconds(0.6);
    EXPECT_EQ(keys::GAMEOVER_COUNT.Get(m.store()), countAfter[static_cast<std::size_t>(win)]);
    EXPECT_EQ(m.Shown(m.ui().ratePanel.Get()), win == 2);
    // The first two wins are claimed to reach the next level, with the build count read before the
    // press. The third is left open so that the rate panel can be used below.
    if (win < 2) {
      const int builds = m.builds;
      m.Press(paths::kWinClaim);
      ASSERT_TRUE(StepUntilLeft(m, builds));
      m.h.StepFrames(1);
    }
  }
  EXPECT_EQ(m.h.log().Count("Rate panel opens"), 1);
  // Opening the panel has already cleared the count, so it is raised to 1 again to show that the
  // "later" button resets it too.
  keys::GAMEOVER_COUNT.Set(m.store(), 1);
  m.Press(paths::kRateLater);
  EXPECT_EQ(keys::GAMEOVER_COUNT.Get(m.store()), 0);
  EXPECT_FALSE(m.Shown(m.ui().ratePanel.Get()));
  EXPECT_TRUE(m.Shown(m.ui().winPanel.Get()));
}

TEST(UiWin, AHandEditedRateCountStillLeadsToThePanel) {
  struct Case {
    int stored;
    bool opens;
    int countAfter;
  };
  // The count is compared as "at least", so 5 opens the panel just as an exact third win would.
  // INT_MAX must do so without overflowing when one is added. Negative counts are taken as 0, so
  // this win brings them to 1.
  const Case cases[] = {{INT_MAX, true, 0}, {5, true, 0}, {-1, false, 1}, {INT_MIN, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    TestRing m;
    keys::E_LevelNumber.Set(m.store(), 3);
    keys::E_UnlockLevel.Set(m.store(), 10);
    keys::GAMEOVER_COUNT.Set(m.store(), c.stored);
    m.Open();
    Win(m);
    m.h.StepSeconds(0.6);
    EXPECT_EQ(m.Shown(m.ui().ratePanel.Get()), c.opens);
    EXPECT_EQ(keys::GAMEOVER_COUNT.Get(m.store()), c.countAfter);
  }
}

TEST(UiRate, StarsLightThenAnswerInRealTimeWhileTheGameIsHeld) {
  struct Case {
    std::string_view star;
    bool online;
    int lit;
    double answerAfter;  // real seconds
    bool rated;
  };
  // The first star lights nothing and closes the panel at once; the second lights two and closes
  // after a second. Neither rates. Three and four stars wait 1.4 s and five answer at once, and
  // these rate only when online. Offline, the stars and waits are the same, but RateUs stays 0 and
  // no store page is logged.
  const std::vector<Case> cases = {
      {paths::kRateStars[0], true, 0, 0.0, false},  {paths::kRateStars[1], true, 2, 1.0, false},
      {paths::kRateStars[2], true, 3, 1.4, true},   {paths::kRateStars[3], true, 4, 1.4, true},
      {paths::kRateStars[4], true, 5, 0.0, true},   {paths::kRateStars[4], false, 5, 0.0, false},
      {paths::kRateStars[3], false, 4, 1.4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.star) + (c.online ? " online" : " offline"));
    TestRing m({.online = c.online});
    m.Open();
    // A stored 2 makes the next call the third, so the panel opens without playing three matches.
    keys::GAMEOVER_COUNT.Set(m.store(), 2);
    m.ui().RateOnComplete();
    ASSERT_TRUE(m.Shown(m.ui().ratePanel.Get()));
    EXPECT_FLOAT_EQ(m.clock().timeScale(), 0.f);
    keys::GAMEOVER_COUNT.Set(m.store(), 1);  // so the answer's reset shows

    m.Press(c.star);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.ui().fillStar[i]->activeSelf(), i < c.lit) << i;
    if (c.answerAfter > 0) {
      // The panel must still be up 0.05 s before the answer is due and gone 0.05 s after. The time
      // scale is 0 here, so a delay on game time would never end.
      m.h.StepSeconds(c.answerAfter - 0.05);
      EXPECT_TRUE(m.Shown(m.ui().ratePanel.Get())) << "answered too early";
      m.h.StepSeconds(0.1);
    }
    EXPECT_FALSE(m.Shown(m.ui().ratePanel.Get()));
    EXPECT_EQ(keys::GAMEOVER_COUNT.Get(m.store()), 0);
    EXPECT_EQ(keys::RateUs.Get(m.store()), c.rated ? 2 : 0);
    EXPECT_EQ(m.h.log().Count("store page"), c.rated ? 1 : 0);
    EXPECT_FLOAT_EQ(m.clock().timeScale(), 0.f);
  }
}

TEST(UiClaim, TheRewardCountsDownInRealTimeWhileTheClockIsHeld) {
  struct Case {
    int reward;
    int steps;  // frames, one step each
  };
  // One frame takes 40 coins off, and a last partial step still takes a whole frame. For 300,
  // seven frames leave 20 and the eighth ends the count; for 1500, 37 frames take 1480 and the
  // 38th the rest. A reward of 0 still needs one frame.
  const std::vector<Case> cases = {{0, 1}, {300, 8}, {1500, 38}};
  for (const auto& c : cases) {
    SCOPED_TRACE("reward " + std::to_string(c.reward));
    TestRing m({.reward = c.reward, .online = false});
    keys::Coin.Set(m.store(), 500);
    // It starts at 1 so that the claim's reset to 0 is visible.
    keys::tovik.Set(m.store(), 1);
    keys::E_UnlockLevel.Set(m.store(), 5);
    m.Open();
    Win(m);
    ASSERT_FLOAT_EQ(m.clock().timeScale(), 0.f);
    const double heldAt = m.clock().time();

    m.Press(paths::kWinClaim);
    EXPECT_EQ(keys::tovik.Get(m.store()), 0);
    EXPECT_FALSE(m.ui().claim_button->activeSelf());
    EXPECT_TRUE(m.Shown(m.ui().Coins_Img_To_Move.Get()));

    // Stopping one frame short pins down that the coins are paid in one sum at the end, not little
    // by little as the number falls.
    m.h.StepFrames(c.steps - 1);
    EXPECT_EQ(keys::Coin.Get(m.store()), 500) << "paid before the count-down ended";
    if (c.steps > 1) {
      EXPECT_EQ(m.Text(m.ui().totalScore), std::to_string(c.reward - 40 * (c.steps - 1)));
    }
    m.h.StepFrames(1);
    EXPECT_EQ(keys::Coin.Get(m.store()), 500 + c.reward);
    EXPECT_EQ(m.Text(m.ui().totalScore), "0");
    EXPECT_EQ(m.Text(m.ui().Upper_Text), std::to_string(500 + c.reward));
    EXPECT_TRUE(m.h.log().Contains("Coins counted: balance " + std::to_string(500 + c.reward)));
    EXPECT_DOUBLE_EQ(m.clock().time(), heldAt) << "the count ran on game time";
    EXPECT_EQ(m.builds, 1);

    m.h.StepFrames(1);
    EXPECT_EQ(m.builds, 2) << "the next level loads right after the count";
    EXPECT_EQ(keys::Coin.Get(m.store()), 500 + c.reward);
  }
}

// The ad manager of the start-up scene on the simulated network, outliving the ring's loads.
AdManagerAppLovin* LiveAds(TestRing& m, gp::AdAnswer rewarded) {
  auto& net = m.h.engine().GetSystem<gp::SimulatedAdNetwork>();
  gp::AdNetworkSettings s;
  // With no start-up or loading delay, the only waits left for the tests are the ad break and the
  // two-second video.
  s.initSeconds = 0;
  s.latencySeconds = 0;
  s.rewardedSeconds = 2;
  net.Configure(s);
  net.SetAnswer(gp::AdFormat::Rewarded, rewarded);
  gp::GameObject* root = m.h.engine().CreateObject("AdManager");
  auto* ads = root->AddComponent<AdManagerAppLovin>();
  ads->Rewarded_ID = "unit-reward";
  ads->Interstitial_ID = "unit-inter";
  ads->RewardAdBreak = m.h.engine().CreateObject("RewardAdBreak", root, false);
  m.h.StepFrames(3);
  return ads;
}

TEST(UiClaim, TheDoubleRewardPaysOnlyForAVideoWatchedToTheEnd) {
  enum class Watch { ToTheEnd, ClosedEarly, NotFilled };
  struct Case {
    const char* label;
    Watch watch;
    int paid;
  };
  const Case cases[] = {
      {"watched to the end", Watch::ToTheEnd, 600},
      {"closed before the reward", Watch::ClosedEarly, 0},
      {"no video to show", Watch::NotFilled, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestRing m({.online = false});
    LiveAds(m, c.watch == Watch::NotFilled ? gp::AdAnswer::NoFill : gp::AdAnswer::Fill);
    auto& net = m.h.engine().GetSystem<gp::SimulatedAdNetwork>();
    keys::Coin.Set(m.store(), 500);
    keys::E_UnlockLevel.Set(m.store(), 5);
    m.Open();
    Win(m);
    m.Press(paths::kWinDoubleReward);
    EXPECT_EQ(keys::Coin.Get(m.store()), 500) << "nothing is paid before the video";
    // The 5.2 s only just covers the break. Another 2.2 s then outlasts the two-second video, and
    // leaving them out makes the close below an early one.
    m.h.StepSeconds(5.2);  // the ad break
    if (c.watch == Watch::NotFilled) {
      EXPECT_TRUE(net.showing().empty());
    } else {
      ASSERT_FALSE(net.showing().empty());
      if (c.watch == Watch::ToTheEnd) m.h.StepSeconds(2.2);
      net.CloseShown();
      m.h.StepFrames(2);
    }
    EXPECT_EQ(keys::Coin.Get(m.store()), 500 + c.paid);
    EXPECT_EQ(m.ui().Double_Reward->gameObject().activeSelf(), c.paid == 0)
        << "the button goes once it has paid";
    EXPECT_TRUE(m.Shown(m.ui().winPanel.Get()));

    // The ordinary claim still pays its 300 on top of the video's reward: 500 + 600 + 300 = 1400
    // after a full video, and 800 otherwise.
    m.Press(paths::kWinClaim);
    ASSERT_TRUE(StepUntilLeft(m, 1, 4.0));
    EXPECT_EQ(keys::Coin.Get(m.store()), 500 + c.paid + 300);
  }
}

TEST(UiClaim, TheDoubleRewardOfOneWinIsPaidOnce) {
  TestRing m({.online = false});
  keys::Coin.Set(m.store(), 500);
  m.Open();
  Win(m);
  // The first grant pays twice the 300 reward, giving 1100. A second payment would show as 1700.
  m.ui().Double_Rewards();
  m.ui().Double_Rewards();  // a second grant for the same win
  EXPECT_EQ(keys::Coin.Get(m.store()), 1100);
  EXPECT_EQ(m.h.log().Count("already paid", spdlog::level::warn), 1);
}

TEST(UiClaim, ARestartedMatchsDoubleCountDownPaysTwiceAndKeepsTheOpponents) {
  TestRing m({.online = false});
  keys::Coin.Set(m.store(), 500);
  keys::E_UnlockLevel.Set(m.store(), 5);
  m.Open();
  m.ui().onRestart();
  ASSERT_TRUE(m.h.StepUntil([&] { return m.builds == 2; }, 4.0));
  m.h.StepFrames(1);
  // Restarting sets tovik to 1. The double count-down has to leave it there, whereas the plain
  // claim resets it to 0.
  ASSERT_EQ(keys::tovik.Get(m.store()), 1);

  Win(m);
  ASSERT_TRUE(m.ui().CallMethod("onrewardComplete"));
  EXPECT_FALSE(m.ui().claim_button->activeSelf());
  EXPECT_TRUE(m.Shown(m.ui().Coins_Img_To_Move.Get()));
  // The count runs over the single reward of 300, so it takes eight frames as usual. The doubled
  // 600 is paid in one sum on the eighth.
  m.h.StepFrames(7);
  EXPECT_EQ(keys::Coin.Get(m.store()), 500);
  m.h.StepFrames(1);
  EXPECT_EQ(keys::Coin.Get(m.store()), 1100);
  EXPECT_EQ(m.Text(m.ui().totalScore), "0");
  // The restart has already made the second build, so only a third one counts as leaving.
  ASSERT_TRUE(StepUntilLeft(m, 2));
  EXPECT_EQ(keys::tovik.Get(m.store()), 1);
}

TEST(UiClaim, SkipLevelUnlocksOneMoreAndLeaves) {
  struct Case {
    int unlock, unlockAfter;
    std::string_view next;
  };
  const std::vector<Case> cases = {
      {5, 6, scene_names::GamePlay},        {24, 25, scene_names::MainMenu},
      {25, 26, scene_names::MainMenu},  // the level select maps one past the ladder back to its end
      {26, 26, scene_names::MainMenu},  // but repeated grants climb no further
      {INT_MAX, 26, scene_names::MainMenu},  // nor does a hand-edited count at the limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("unlocked " + std::to_string(c.unlock));
    TestRing m({.online = false});
    // The stored level 2 is older than the newest one in these cases, so the win itself leaves the
    // unlock count alone and a rise can only come from the skip.
    keys::E_LevelNumber.Set(m.store(), 2);
    keys::E_UnlockLevel.Set(m.store(), c.unlock);
    keys::Coin.Set(m.store(), 500);
    m.Open();
    Win(m);
    ASSERT_TRUE(m.ui().CallMethod("OnReward_For_Skip_Level"));
    EXPECT_EQ(keys::E_UnlockLevel.Get(m.store()), c.unlockAfter);
    EXPECT_FALSE(m.ui().claim_button->activeSelf());
    // The short limit shows that skipping leaves at once: there is no reward count-down to wait
    // for.
    ASSERT_TRUE(StepUntilLeft(m, 1, 0.1));
    EXPECT_EQ(m.scene(), c.next);
    EXPECT_EQ(keys::Coin.Get(m.store()), 500) << "skipping pays nothing";
  }
}

TEST(UiClaim, RepeatedTapsAndLateRewardsPayAndLeaveOnce) {
  TestRing m({.online = false});
  keys::Coin.Set(m.store(), 500);
  keys::E_UnlockLevel.Set(m.store(), 5);
  m.Open();
  Win(m);
  // The first claim closes the panel, and the three calls after it are refused, with one log line
  // for each. The refused skip leaves the unlock count at 5, and the balance grows by one reward,
  // from 500 to 800.
  m.ui().Claim_button_Pressed();
  m.ui().Claim_button_Pressed();
  m.ui().onrewardComplete();
  m.ui().OnReward_For_Skip_Level();
  EXPECT_EQ(m.h.log().Count("ignored, the win panel is already closing"), 3);
  EXPECT_EQ(keys::E_UnlockLevel.Get(m.store()), 5);
  ASSERT_TRUE(StepUntilLeft(m, 1));
  EXPECT_EQ(keys::Coin.Get(m.store()), 800);
  EXPECT_EQ(m.h.log().Count("Leaving the match for GamePlay"), 1);
  EXPECT_EQ(m.builds, 2);
}

TEST(UiClaim, AClaimBeforeTheSummaryStillAdvancesTheLadderOnce) {
  TestRing m({.online = false});
  keys::E_LevelNumber.Set(m.store(), 0);
  keys::Coin.Set(m.store(), 500);
  m.Open();
  m.ui().onLevelComplete();
  // Two frames are far short of the half second, so the claim comes while the summary is still
  // pending. It then has to do the bookkeeping itself, and the summary must not do it again: the
  // level stays at 1 and LevelWin is sent once.
  m.h.StepFrames(2);
  m.Press(paths::kWinClaim);
  EXPECT_EQ(keys::E_LevelNumber.Get(m.store()), 1);
  EXPECT_EQ(keys::E_UnlockLevel.Get(m.store()), 2);
  ASSERT_TRUE(StepUntilLeft(m, 1));
  EXPECT_EQ(keys::Coin.Get(m.store()), 800);
  EXPECT_EQ(keys::E_LevelNumber.Get(m.store()), 1);
  EXPECT_EQ(m.analytics().Count("LevelWin"), 1);
}

TEST(UiClaim, ABalanceNearTheLimitDoesNotWrapRound) {
  TestRing m({.reward = 1500, .online = false});
  // Twice 1500 would bring the balance to 2147486000, above the int limit of 2147483647. The sum
  // must stop at the limit, because signed overflow is undefined and could leave a negative
  // balance.
  keys::Coin.Set(m.store(), 2147483000);
  m.Open();
  Win(m);
  m.ui().Double_Rewards();
  EXPECT_EQ(keys::Coin.Get(m.store()), 2147483647);
}

TEST(UiClaim, WithoutLevelTuningTheWinPaysNothingAndSaysSo) {
  TestRing m({.online = false});
  keys::Coin.Set(m.store(), 500);
  m.Open();
  // The frame after Destroy lets the removal take effect before the win looks for the tuning that
  // sets its reward.
  m.engine().Destroy(&m.tuning->gameObject());
  m.h.StepFrames(1);
  Win(m);
  EXPECT_EQ(m.h.log().Count("no level tuning", spdlog::level::warn), 1);
  EXPECT_EQ(m.Text(m.ui().totalScore), "0");
  m.ui().Claim_button_Pressed();
  // A count-down from 0 takes one frame and leaving takes the next, so a wrong payment would have
  // shown by now.
  m.h.StepFrames(2);
  EXPECT_EQ(keys::Coin.Get(m.store()), 500);
}

}  // namespace
}  // namespace grapplore::test

namespace grapplore::test {
namespace {

TEST(UiWin, TheRankKeysFollowTheLadder) {
  struct Case {
    const char* label;
    int level, unlock;
    int levelNoBefore;
    int levelNo, levelsUnlocked;
  };
  // LevelNo records the furthest level finished, not the one just played: winning 3 again with 7
  // unlocked keeps it at 6. A new win raises both keys, to 10 and 11 from the newest level 9. Both
  // stop at 25, even when the last level is won again.
  const Case cases[] = {
      {"the first win", 0, 1, 0, 1, 2},
      {"the newest level mid-ladder", 9, 10, 9, 10, 11},
      {"an older level again", 3, 7, 6, 6, 7},
      {"the last level", 24, 25, 24, 25, 25},
      {"the last level once more", 24, 25, 25, 25, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestRing m;
    keys::E_LevelNumber.Set(m.store(), c.level);
    keys::E_UnlockLevel.Set(m.store(), c.unlock);
    // A 0 leaves the key unwritten, so the first win is tested on a store that has no LevelNo yet.
    if (c.levelNoBefore) keys::LevelNo.Set(m.store(), c.levelNoBefore);
    m.Open();
    Win(m);
    EXPECT_EQ(keys::LevelNo.Get(m.store()), c.levelNo);
    EXPECT_EQ(keys::LevelsUnlocked.Get(m.store()), c.levelsUnlocked);
    EXPECT_FALSE(m.store().HasKey("ModeSelected")) << "any value there would be the top rank";
  }
}

}  // namespace
}  // namespace grapplore::test

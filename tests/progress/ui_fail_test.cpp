// The fail panel and its follow-up, the revive offer raised by the player's fighter, the
// knock-out opening our panels, and the closing count after the round end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scene_paths.h"
#include "platform/engine/log.h"
#include "tests/support/test_ring.h"

namespace grapplore::test {
namespace {

// The panel works in two steps: the pop sound and the first event come at once, and about a second
// later the follow-up sends two more events, disables the music source and stops the clock.
TEST(UiFail, TheFailPanelReportsTheLevelThenHoldsTheMatchAfterItsFollowUp) {
  TestRing m;
  keys::E_LevelNumber.Set(m.store(), 7);
  keys::E_UnlockLevel.Set(m.store(), 8);
  keys::Coin.Set(m.store(), 640);
  m.Open();
  m.ui().onFail();
  EXPECT_TRUE(m.Shown(m.ui().failPanel.Get()));
  EXPECT_EQ(m.h.log().Count("Fail panel opens", spdlog::level::info), 1);
  EXPECT_EQ(m.audio().Count("panel_pop"), 1);
  ASSERT_EQ(m.analytics().events().size(), 1u);
  EXPECT_EQ(m.analytics().events()[0].name, "failed_level_no_8");

  // The waits of 0.9 and 0.2 seconds fall on either side of the follow-up, which shows both that
  // it waits and that it then runs.
  m.h.StepSeconds(0.9);
  EXPECT_FLOAT_EQ(m.clock().timeScale(), 1.f) << "the follow-up waits for the pop-up";
  m.h.StepSeconds(0.2);
  const auto& events = m.analytics().events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "failed_level_no_8");
  EXPECT_EQ(events[1].name, "E_LevelFail");
  EXPECT_EQ(events[1].channel, gp::AnalyticsChannel::Engine);
  EXPECT_EQ(events[1].parameters,
            (std::vector<gp::AnalyticsParameter>{{"GamePlay", std::int64_t{7}}}));
  // The same name as the first event, sent a second time by the follow-up, so a count by name
  // gives two for one loss.
  EXPECT_EQ(events[2].name, "failed_level_no_8");
  EXPECT_EQ(events[2].channel, gp::AnalyticsChannel::Service);
  EXPECT_FALSE(m.Source(m.ui().music)->enabled());
  EXPECT_FLOAT_EQ(m.clock().timeScale(), 0.f);

  // A loss changes no progress.
  EXPECT_EQ(keys::E_LevelNumber.Get(m.store()), 7);
  EXPECT_EQ(keys::E_UnlockLevel.Get(m.store()), 8);
  EXPECT_EQ(keys::Coin.Get(m.store()), 640);
  // The leading space is part of the text the panel writes.
  EXPECT_EQ(m.Text(m.ui().Upper_Text_Failed), " 640");
}

// The panel is closed at 0.5 seconds and the clock runs on to 1.5, past the moment the follow-up
// was due. A late run would stop the game with no panel on screen.
TEST(UiFail, LeavingTheFailPanelBeforeItsFollowUpDropsIt) {
  TestRing m;
  m.Open();
  m.ui().onFail();
  m.h.StepSeconds(0.5);
  m.ui().failPanel->SetActive(false);
  m.h.StepSeconds(1.0);
  EXPECT_EQ(m.analytics().Count("E_LevelFail"), 0);
  EXPECT_FLOAT_EQ(m.clock().timeScale(), 1.f);
}

TEST(UiFail, TheKnockOutOpensTheLosersPanel) {
  struct Case {
    const char* loser;
    bool fail;
  };
  for (const Case& c : std::vector<Case>{{"Player", true}, {"Enemy", false}}) {
    SCOPED_TRACE(c.loser);
    TestRing m;
    m.Open();
    // The call is made on the loser's own component, which picks the panel: the player's opens the
    // fail panel, the enemy's the win panel.
    HitReaction* hits = c.fail ? m.playerHits : m.enemyHits;
    ASSERT_TRUE(hits->CallMethod("WinLoosePanel"));
    EXPECT_EQ(m.Shown(m.ui().failPanel.Get()), c.fail);
    EXPECT_EQ(m.Shown(m.ui().winPanel.Get()), !c.fail);
    EXPECT_EQ(hits->requestedPanel(), c.fail ? "onFail" : "onLevelComplete");
  }
}

// Reviving refills health to 100 and declining leaves it at 15; either answer closes the panel and
// sets the clock back to 1.
TEST(UiRevive, TheLowHealthOfferHoldsTheGameUntilAnswered) {
  struct Case {
    std::string_view button;
    float healthAfter;
  };
  const std::vector<Case> cases = {
      {paths::kReviveRevive, 100.f},
      {paths::kReviveNoThanks, 15.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    TestRing m;
    m.Open();
    ASSERT_FALSE(m.Shown(m.ui().RevivePanel.Get()));
    m.playerStats->Health = 15.f;
    m.h.StepFrames(1);
    EXPECT_TRUE(m.Shown(m.ui().RevivePanel.Get()));
    // The offer slows the game to a millionth of its speed, unlike the fail panel, which sets the
    // scale to exactly 0.
    EXPECT_FLOAT_EQ(m.clock().timeScale(), 0.000001f);
    EXPECT_EQ(m.h.log().Count("Revive offer", spdlog::level::info), 1);
    EXPECT_EQ(m.audio().Count("panel_pop"), 1);

    m.Press(c.button);
    EXPECT_FLOAT_EQ(m.clock().timeScale(), 1.f);
    EXPECT_FALSE(m.ui().RevivePanel->activeSelf());
    EXPECT_FLOAT_EQ(m.playerStats->Health, c.healthAfter);

    // One offer per fighter: low health again later raises none.
    m.playerStats->Health = 12.f;
    m.h.StepFrames(3);
    EXPECT_FALSE(m.ui().RevivePanel->activeSelf());
    EXPECT_FLOAT_EQ(m.clock().timeScale(), 1.f);
  }
}

TEST(UiRevive, WithoutAPlayerFighterTheReviveOnlyCloses) {
  TestRing m;
  m.Open();
  // Sets up by hand what an offer leaves behind: the panel open and the clock almost stopped.
  m.ui().RevivePanel->SetActive(true);
  m.clock().SetTimeScale(0.000001f);
  // Even with nobody to heal, the panel must close and the clock return to 1, or the match would
  // stay held.
  m.engine().FindObjectOfType<FKManage>()->LocalPlayer = nullptr;
  m.ui().ReviveAdSuccessful();
  EXPECT_FALSE(m.ui().RevivePanel->activeSelf());
  EXPECT_FLOAT_EQ(m.clock().timeScale(), 1.f);
  EXPECT_EQ(m.h.log().Count("no player fighter to revive", spdlog::level::warn), 1);
}

TEST(UiClosingCount, TheRoundEndCountsToThreeInGameTimeThenCallsTheResult) {
  struct Case {
    const char* winner;
    bool sound;
    const char* voice;  // null: none
  };
  const std::vector<Case> cases = {
      {"Player", true, "you_win_voice"},
      {"Enemy", true, "you_lose_voice"},
      {"Player", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.winner) + (c.sound ? " sound on" : " sound off"));
    TestRing m;
    keys::Sound.Set(m.store(), c.sound ? "On" : "Off");
    m.Open();
    UI& ui = m.ui();
    gp::GameObject* counter = &ui.Counter->gameObject();
    // Set before the round end is called, as it decides which voice follows the count.
    m.combos->winnerPerson = c.winner;
    ASSERT_TRUE(m.Source(ui.music)->enabled());

    m.combos->WaitForLoser();
    EXPECT_FALSE(m.Source(ui.music)->enabled());
    EXPECT_FALSE(ui.pauseBtn->activeSelf());
    m.h.StepSeconds(0.45);
    EXPECT_FALSE(counter->activeSelf());
    const std::vector<const char*> texts = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i) {
      // The short first step crosses the half-second wait before "1"; the later ones are a full
      // second apart.
      m.h.StepSeconds(i == 0 ? 0.1 : 1.0);
      EXPECT_TRUE(counter->activeSelf());
      EXPECT_EQ(m.Text(ui.Counter), texts[static_cast<std::size_t>(i)]);
      const auto ticks = m.audio().Plays("count_" + std::to_string(i + 1));
      ASSERT_EQ(ticks.size(), c.sound ? 1u : 0u);
      if (c.sound) {
        EXPECT_EQ(ticks[0].source, "Gameplay/UI");
      }
    }
    // Neither voice may start while "3" is still being counted.
    EXPECT_EQ(m.audio().Count("you_win_voice") + m.audio().Count("you_lose_voice"), 0);
    m.h.StepSeconds(1.0);
    EXPECT_EQ(m.Text(ui.Counter), "3");
    EXPECT_TRUE(counter->activeSelf());
    if (c.voice) {
      const auto voice = m.audio().Plays(c.voice);
      ASSERT_EQ(voice.size(), 1u);
      // The same place for both winners: even when the enemy wins, the voice sounds at the
      // player's end of the ring.
      EXPECT_FLOAT_EQ(voice[0].position.z, -1.5f) << "at the player's fighter";
      EXPECT_FLOAT_EQ(voice[0].volume, 1.f);
    }
    // The sum over both voices also catches the wrong one playing beside the right one.
    EXPECT_EQ(m.audio().Count("you_win_voice") + m.audio().Count("you_lose_voice"),
              c.voice ? 1 : 0);
  }
}

TEST(UiClosingCount, AHeldClockHoldsTheCount) {
  TestRing m;
  m.Open();
  m.ui().LastCounter();
  m.clock().SetTimeScale(0.f);
  m.h.StepSeconds(2.0);
  EXPECT_FALSE(m.ui().Counter->gameObject().activeSelf());
  m.clock().SetTimeScale(1.f);
  m.h.StepSeconds(0.6);
  EXPECT_EQ(m.Text(m.ui().Counter), "1");
}

}  // namespace
}  // namespace grapplore::test

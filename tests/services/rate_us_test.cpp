/*
 * Plays won levels through the rating popup and checks when it shows, what each answer stores and
 * what the state dump reports. RateScene loads a config scene that carries the threshold, then a
 * game scene with a fresh popup; NewMatch replaces that popup for another try. The session flag is
 * static and outlives scenes and engines, so a new run has to clear it by hand, while the win
 * count and the done mark sit in the scene's own store and carry over from match to match.
 */
#include "services/rate_us_popup.h"

#include <gtest/gtest.h>

#include <climits>

#include "app/dump.h"
#include "common/keys.h"
#include "platform/services/analytics.h"
#include "platform/services/platform_links.h"
#include "platform/services/settings.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "scenes/rate_us.h"
#include "services/firebase_initializer.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

struct RateScene {
  gp::test::Headless h;
  RateUsPopup* popup = nullptr;

  /// A new run: the session flag starts clear, the store is carried over when given.
  explicit RateScene(int threshold) {
    RateUsPopup::rateUsShownThisSession = false;
    h.engine().GetSystem<gp::Settings>().Overlay(
        nlohmann::json{{"links", {{"storePage", "https://store.example/grapplore"}}}});
    // Loaded ahead of the first match, so the threshold is in place before a popup is built.
    h.LoadScene("Config", [threshold](gp::Engine& e) {
      e.CreateObject("FirebaseInitializer")->AddComponent<FirebaseInitializer>()->showAfterLevel =
          threshold;
    });
    NewMatch();
  }
  // Repoints popup at the new match's object; buttons and panels taken from the earlier popup must
  // not be used after this.
  void NewMatch() {
    h.LoadScene("GamePlay", [this](gp::Engine& e) { popup = BuildRateUsPopup(e); });
    h.StepFrames(1);
  }
  /// A won level, as the win panel asks.
  bool Win() {
    popup->TryShowRateUsPanel();
    h.StepFrames(2);
    // Tells whether the panel is open, not whether this win opened it, so a test has to close the
    // panel before it asks again in the same match.
    return popup->ratePanel->activeSelf();
  }
  gp::Store& store() { return h.engine().Prefs(); }
  int events(const char* name) {
    return h.engine().GetSystem<gp::Analytics>().recorder()->Count(name);
  }
  void Star(int n) {
    // Stars are numbered from 1 and the buttons from 0: Star(4) presses starButtons[3].
    popup->starButtons[static_cast<std::size_t>(n - 1)]->Press();
    h.StepFrames(1);
  }
};

TEST(RateUs, ShowsOnTheThresholdWinOnceARun) {
  {
    RateScene s(1);
    EXPECT_TRUE(s.Win());
    EXPECT_EQ(s.events("show_rateus_panel"), 1);
    s.popup->OnLaterClicked();
    EXPECT_FALSE(s.Win()) << "one try per match";
    EXPECT_EQ(keys::RateUsLevelsCompleted.Get(s.store()), 1);
    s.NewMatch();
    EXPECT_FALSE(s.Win()) << "once a run";
    EXPECT_EQ(keys::RateUsLevelsCompleted.Get(s.store()), 2) << "the wins keep counting";
  }
  {
    // A match counts one win at most, so each win needs its own match: the count goes 1, 2, 3 and
    // the panel opens on the third.
    RateScene s(3);
    EXPECT_FALSE(s.Win());
    s.NewMatch();
    EXPECT_FALSE(s.Win());
    s.NewMatch();
    EXPECT_TRUE(s.Win());
  }
}

TEST(RateUs, ACountAtTheIntLimitStaysThereAndStillShows) {
  RateScene s(3);
  // Adding one to INT_MAX would overflow a signed int, which is undefined, so the count has to
  // stay put and still pass the threshold of 3.
  keys::RateUsLevelsCompleted.Set(s.store(), INT_MAX);
  EXPECT_TRUE(s.Win());
  EXPECT_EQ(keys::RateUsLevelsCompleted.Get(s.store()), INT_MAX);
}

TEST(RateUs, LaterLetsItShowAgainNextRun) {
  RateScene first(1);
  ASSERT_TRUE(first.Win());
  first.popup->laterButton->Press();
  EXPECT_EQ(first.events("RateUs_later"), 1);
  EXPECT_EQ(keys::RateUslaterClick.Get(first.store()), 1);
  EXPECT_FALSE(first.popup->ratePanel->activeSelf());
  // The next run on the same installation: the count is past the threshold already.
  RateUsPopup::rateUsShownThisSession = false;
  first.NewMatch();
  EXPECT_TRUE(first.Win());
}

TEST(RateUs, AStarAnswerClosesItForGoodAndHighStarsOpenTheStore) {
  struct Case {
    int stars;
    bool store;
  };
  // 3 and 4 lie on either side of the border: up to three stars only closes the panel, four or
  // more also opens the store page.
  for (Case c : {Case{3, false}, Case{4, true}, Case{5, true}, Case{1, false}}) {
    SCOPED_TRACE(c.stars);
    RateScene s(1);
    keys::RateUsTimesShown.Set(s.store(), 3);
    // The constructor has already started one popup, so the key set above needs a second start to
    // be deleted.
    s.NewMatch();
    EXPECT_FALSE(s.store().HasKey("RateUsTimesShown")) << "deleted as the popup starts";
    ASSERT_TRUE(s.Win());
    s.Star(c.stars);
    EXPECT_FALSE(s.popup->ratePanel->activeSelf());
    EXPECT_EQ(s.events(("RateUsStar_" + std::to_string(c.stars)).c_str()), 1);
    EXPECT_TRUE(s.h.log().Contains("ClickUser_" + std::to_string(c.stars)));
    const auto& opened = s.h.engine().GetSystem<gp::PlatformLinks>().opened();
    EXPECT_EQ(opened.size(), c.store ? 1u : 0u);
    EXPECT_EQ(keys::RateUsDone.Get(s.store()), 1);
    // Each button's first child is its lit star. For an answer of 3 the children at 0, 1 and 2 are
    // active and those at 3 and 4 are not, and no button can be pressed again.
    for (int i = 0; i < 5; ++i) {
      EXPECT_FALSE(s.popup->starButtons[static_cast<std::size_t>(i)]->interactable);
      EXPECT_EQ(s.popup->starButtons[static_cast<std::size_t>(i)]
                    ->gameObject()
                    .transform()
                    .GetChild(0)
                    ->gameObject()
                    .activeSelf(),
                i < c.stars);
    }
    // Never again, and the wins stop counting.
    RateUsPopup::rateUsShownThisSession = false;
    const int counted = keys::RateUsLevelsCompleted.Get(s.store());
    s.NewMatch();
    EXPECT_FALSE(s.Win());
    EXPECT_EQ(keys::RateUsLevelsCompleted.Get(s.store()), counted);
  }
}

TEST(RateUs, TheDumpFollowsThePrompt) {
  RateScene s(1);
  // Takes a new snapshot on each call, so every expectation reads the state of that moment.
  const auto prompt = [&] { return Snapshot(s.h.engine())["services"]["rateUs"]; };
  // A baseline, because events may already have been sent before the win.
  const int sentBefore = Snapshot(s.h.engine())["services"]["analytics"]["sent"].get<int>();
  EXPECT_EQ(prompt(), nlohmann::ordered_json::parse(R"({"shownThisSession": false, "asked": false,
      "panelOpen": false, "levelsCompleted": 0, "rated": false})"));
  ASSERT_TRUE(s.Win());
  EXPECT_EQ(prompt(), nlohmann::ordered_json::parse(R"({"shownThisSession": true, "asked": true,
      "panelOpen": true, "levelsCompleted": 1, "rated": false})"));
  s.Star(5);
  EXPECT_EQ(prompt()["panelOpen"], false);
  EXPECT_EQ(prompt()["rated"], true);
  const auto analytics = Snapshot(s.h.engine())["services"]["analytics"];
  EXPECT_EQ(analytics["last"], "RateUsStar_5");
  EXPECT_GT(analytics["sent"].get<int>(), sentBefore) << "the panel's show and the star";
}

}  // namespace
}  // namespace grapplore

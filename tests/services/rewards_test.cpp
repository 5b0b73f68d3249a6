/*
 * Plays simulated rewarded ads and checks what each reward id grants, when nothing is paid and how
 * a held game or a failed ad is handled. RewardScene joins the ad fixture with a reward manager, a
 * coin label and two stub screens that count their unlock calls; Watch takes one ad from the offer
 * through the break to the close. Grants end up as coins and a ladder rung in the store, or as a
 * count in a stub, and the tests read them there.
 */
#include <gtest/gtest.h>

#include <climits>

#include "common/keys.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "services/admob_big_banner_ad.h"
#include "services/reward_manager.h"
#include "services/reward_manager_applovin.h"
#include "tests/services/ad_fixture.h"

namespace grapplore {

// Stand-ins for the screens that own the wrestler and level unlocks: the grant reaches them by
// their type name, as it reaches the live screens.
namespace reward_stubs {
class CharacterSelection : public gp::Component {
  GP_COMPONENT(CharacterSelection)
 public:
  int unlocked = 0;
  static void Reflect(gp::ClassInfo& c) {
    // Registered by name so that the grant can call it without knowing this class; the string has
    // to match the name the grant uses.
    c.Method("Unlock_Rewarded_Char", &CharacterSelection::Unlock_Rewarded_Char);
  }
  // A counter and not a flag, so that a reward granted twice would show.
  void Unlock_Rewarded_Char() { ++unlocked; }
};
class Levels : public gp::Component {
  GP_COMPONENT(Levels)
 public:
  int unlocked = 0;
  static void Reflect(gp::ClassInfo& c) {
    c.Method("Unlock_Levels_Rewarded", &Levels::Unlock_Levels_Rewarded);
  }
  void Unlock_Levels_Rewarded() { ++unlocked; }
};
}  // namespace reward_stubs

namespace {

struct RewardScene {
  test::AdScene ads{0.0, 2.0};
  RewardManagerApplovin* rewards = nullptr;
  reward_stubs::CharacterSelection* characters = nullptr;
  reward_stubs::Levels* levels = nullptr;
  gp::Text* coinText = nullptr;

  RewardScene() {
    ads.h.LoadScene("Rewards", [this](gp::Engine& e) {
      gp::GameObject* o = e.CreateObject("Rewards");
      rewards = o->AddComponent<RewardManagerApplovin>();
      coinText = e.CreateObject("Coins", o)->AddComponent<gp::Text>();
      rewards->coinText = coinText;
      characters = e.CreateObject("Characters")->AddComponent<reward_stubs::CharacterSelection>();
      levels = e.CreateObject("Levels")->AddComponent<reward_stubs::Levels>();
    });
    ads.h.StepFrames(3);
  }
  gp::Store& store() { return ads.h.engine().Prefs(); }

  /// Offers `id` (or the last id, with -2), waits out the ad break and watches `seconds` of the
  /// ad before tapping close.
  void Watch(int id, double seconds) {
    // -2 is this helper's own mark for offering the last id again; -1 is passed on as an ordinary
    // id, which the table of rewards makes use of.
    if (id == -2)
      rewards->ShowRewardedAdForGP();
    else
      rewards->ShowRewardedAd(id);
    // Just long enough to outlast the ad break, so that the ad is on screen for the check that
    // follows.
    ads.h.StepSeconds(5.1);
    // A failed ASSERT returns from Watch only, and the calling test goes on.
    ASSERT_EQ(ads.net->showing(), test::kUnits[6]);
    ads.h.StepSeconds(seconds);
    ads.CloseAd();
    ads.h.StepFrames(2);  // the reload
  }
};

TEST(Rewards, AnAdClosedEarlyPaysNothingAndOneWatchedToTheEndPaysOnce) {
  RewardScene s;
  s.Watch(0, 1.0);
  EXPECT_EQ(keys::Coin.Get(s.store()), 0);
  s.Watch(0, 2.5);
  EXPECT_EQ(keys::Coin.Get(s.store()), 500);
  EXPECT_EQ(s.coinText->text, "500");
  // A long look at the finished ad does not pay again.
  s.Watch(0, 6.0);
  EXPECT_EQ(keys::Coin.Get(s.store()), 1000);
}

TEST(Rewards, EveryRewardIdGrantsWhatItStandsFor) {
  struct Case {
    int id;
    int coins;
    // The RewardUnlocked rung before and after. Ids 5 to 9 each pay 1000 more than the one before;
    // 5 to 8 move the rung up by one and 9 sends it from 4 back to 0.
    int ladderBefore, ladderAfter;
    int characters, levels;
  };
  const Case cases[] = {
      {0, 500, 0, 0, 0, 0},
      {1, 0, 0, 0, 1, 0},
      {2, 0, 0, 0, 0, 1},
      {3, 0, 0, 0, 0, 0},
      {4, 0, 0, 0, 0, 0},
      {5, 1000, 0, 1, 0, 0},
      {6, 2000, 1, 2, 0, 0},
      {7, 3000, 2, 3, 0, 0},
      {8, 4000, 3, 4, 0, 0},
      {9, 5000, 4, 0, 0, 0},
      {10, 0, 2, 2, 0, 0},
      {-1, 0, 1, 1, 0, 0},
      // A hand-edited rung at the limit stays there rather than wrapping negative.
      {6, 2000, INT_MAX, INT_MAX, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A new scene for each row, so coins and unlock counts start from zero and the expected
    // numbers are absolute.
    RewardScene s;
    keys::RewardUnlocked.Set(s.store(), c.ladderBefore);
    s.Watch(c.id, 2.5);
    EXPECT_EQ(keys::Coin.Get(s.store()), c.coins);
    EXPECT_EQ(keys::RewardUnlocked.Get(s.store()), c.ladderAfter);
    EXPECT_EQ(s.characters->unlocked, c.characters);
    EXPECT_EQ(s.levels->unlocked, c.levels);
  }
}

TEST(Rewards, TheLastOfferedIdIsGrantedAgainThroughTheGamePlayButton) {
  RewardScene s;
  // The ad plays even though no id was offered, but no level is unlocked at its end.
  s.Watch(-2, 2.5);  // nothing offered yet
  EXPECT_EQ(s.levels->unlocked, 0);
  s.Watch(2, 2.5);
  s.Watch(-2, 2.5);
  // One unlock from offering id 2 and one from the repeat, which kept the id.
  EXPECT_EQ(s.levels->unlocked, 2);
  EXPECT_EQ(s.rewards->currentRewardId, 2);
}

TEST(Rewards, WithoutAnAdManagerNothingShows) {
  // Uses the plain headless engine without the ad fixture, so there is no ad manager and the call
  // has to log that and return.
  gp::test::Headless h;
  RewardManagerApplovin* rewards = nullptr;
  h.LoadScene("Rewards", [&](gp::Engine& e) {
    rewards = e.CreateObject("Rewards")->AddComponent<RewardManagerApplovin>();
  });
  rewards->ShowRewardedAd(0);
  EXPECT_TRUE(h.log().Contains("AdManagerAppLovin Instance not found."));
  EXPECT_EQ(rewards->currentRewardId, 0);
}

TEST(Rewards, ARewardedAdShowsAfterItsBreakEvenWhileTheGameIsHeld) {
  RewardScene s;
  // At scale 0 a break counted in game time would never end, so the ad showing up below proves
  // that the break runs on unscaled time.
  s.ads.h.engine().Time().SetTimeScale(0.f);
  s.rewards->ShowRewardedAd(0);
  EXPECT_TRUE(s.ads.ads->RewardAdBreak->activeSelf());
  s.ads.h.StepSeconds(5.1);
  EXPECT_EQ(s.ads.net->showing(), test::kUnits[6]);
  EXPECT_TRUE(s.ads.ads->IsAdPlay);
  EXPECT_FALSE(s.ads.ads->RewardAdBreak->activeSelf());
}

TEST(Rewards, ANotReadyUnitShowsTheBreakAndNothingElse) {
  test::AdScene ads(0, 2, [](gp::SimulatedAdNetwork& n) {
    n.SetAnswer(gp::AdFormat::Rewarded, gp::AdAnswer::NoFill);
  });
  ads.ads->ShowRewardedAds();
  // Long enough for the break to run out; with no ad loaded, nothing follows it and IsAdPlay stays
  // false.
  ads.h.StepSeconds(5.1);
  EXPECT_TRUE(ads.net->showing().empty());
  EXPECT_FALSE(ads.ads->IsAdPlay);
}

TEST(Rewards, AFailedDisplayPaysNothingAndReloads) {
  RewardScene s;
  s.ads.net->SetAnswer(gp::AdFormat::Rewarded, gp::AdAnswer::Fail);
  // Taken after the fixture has made its first loads, so only the reload after the failed display
  // can raise the count.
  const int loads = s.ads.net->loadRequests(test::kUnits[6]);
  s.rewards->ShowRewardedAd(0);
  s.ads.h.StepSeconds(8);
  EXPECT_TRUE(s.ads.net->showing().empty());
  EXPECT_EQ(keys::Coin.Get(s.store()), 0);
  EXPECT_FALSE(s.ads.ads->IsAdPlay);
  EXPECT_GT(s.ads.net->loadRequests(test::kUnits[6]), loads);
}

TEST(Rewards, PerButtonManagerGrantsItsOwnId) {
  RewardScene s;
  RewardManager* button = nullptr;
  // Starts from 40 coins to show that the grant adds to the balance: 40 + 2000 = 2040.
  keys::Coin.Set(s.store(), 40);
  s.ads.h.LoadScene("Button", [&](gp::Engine& e) {
    gp::GameObject* o = e.CreateObject("Button");
    button = o->AddComponent<RewardManager>();
    button->_ID = 6;
  });
  // Called directly, as if an ad had just ended, so the test needs no break or viewing time.
  button->OnEndRewardedAds();
  EXPECT_EQ(keys::Coin.Get(s.store()), 2040);
  EXPECT_EQ(keys::RewardUnlocked.Get(s.store()), 1);
}

TEST(Rewards, TheBigBannerShowsWhileItsPanelIsActive) {
  test::AdScene ads;
  gp::GameObject* panel = nullptr;
  ads.h.LoadScene("Panel", [&](gp::Engine& e) {
    // Created inactive, so the banner first appears through SetActive and not while the scene
    // loads.
    panel = e.CreateObject("Panel", nullptr, false);
    panel->AddComponent<AdmobBigBannerAd>();
  });
  panel->SetActive(true);
  EXPECT_TRUE(ads.net->BannerVisible(test::kUnits[2]));
  panel->SetActive(false);
  EXPECT_FALSE(ads.net->BannerVisible(test::kUnits[2]));
}

}  // namespace
}  // namespace grapplore

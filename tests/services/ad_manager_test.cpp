/*
 * Drives the ad manager against the simulated ad network and checks its retry delays, interstitial
 * schedule, app-open ads on return to the game, banners, revenue reports and log. Most tests build
 * an AdScene, which configures the network, loads a scene holding the manager and steps three
 * frames so that the first loads have been requested. They then call the manager directly and
 * compare its counters and flags with what the network says is loaded or showing. Delays pass in
 * stepped game time, so the order and length of the steps decide the outcome. An answer that must
 * affect the very first load has to be set through AdScene's hook, before the manager exists.
 */
#include "services/ad_manager_app_lovin.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/services/analytics.h"
#include "platform/store/store.h"
#include "tests/services/ad_fixture.h"

namespace grapplore {
namespace {

using test::AdScene;
using test::kUnits;

/// Game times at which the unit was asked to load, watched frame by frame.
std::vector<double> LoadTimes(AdScene& s, const std::string& unit, int count) {
  std::vector<double> at;
  // Starts from the present count, so loads requested before the call are not listed.
  int seen = s.net->loadRequests(unit);
  // Gives up after 400 s at 60 frames a second and may then return fewer times than asked for, so
  // callers check the size first.
  for (int frame = 0; frame < 60 * 400 && static_cast<int>(at.size()) < count; ++frame) {
    s.h.StepFrames(1);
    const int now = s.net->loadRequests(unit);
    // The time is taken after the step, which makes it accurate to one frame; several requests
    // within one frame would be listed once.
    if (now != seen) at.push_back(s.h.engine().Time().time());
    seen = now;
  }
  return at;
}

TEST(AdManager, FailedLoadsBackOffAndASuccessResetsTheDelay) {
  // The first load fails at once (latency 0); its retry comes 2 s later, then 4, 8, ...
  AdScene s(0, 2, [](gp::SimulatedAdNetwork& n) {
    // Set before the manager starts, because its first load already happens inside AdScene's
    // constructor.
    n.SetAnswer(gp::AdFormat::Interstitial, gp::AdAnswer::NoFill);
  });
  const std::vector<double> at = LoadTimes(s, kUnits[3], 7);
  ASSERT_EQ(at.size(), 7u);
  // The 2 s wait ends at the first time recorded, so the gaps start at 4. Seven times give six
  // gaps, and the repeated 64 shows where the doubling stops. In all 2 + 4 + 8 + 16 + 32 + 64 + 64
  // = 190 s pass, well within the limit of LoadTimes.
  const double expected[] = {4, 8, 16, 32, 64, 64};
  for (std::size_t i = 0; i + 1 < at.size(); ++i)
    EXPECT_NEAR(at[i + 1] - at[i], expected[i], 0.1) << "gap " << i;
  EXPECT_GE(s.ads->retryAttempt, 6);
  EXPECT_EQ(s.ads->retryAttempt1, 0) << "the rewarded counter is its own";

  // The load just requested now fills.
  s.net->SetAnswer(gp::AdFormat::Interstitial, gp::AdAnswer::Fill);
  s.h.StepFrames(2);
  EXPECT_EQ(s.ads->retryAttempt, 0);
  EXPECT_TRUE(s.net->IsReady(kUnits[3]));

  // One success later, the next failure waits 2 s again.
  s.net->SetAnswer(gp::AdFormat::Interstitial, gp::AdAnswer::NoFill);
  s.ads->ShowInterstitial();
  s.CloseAd();  // hidden: reload, which now fails
  const double failedAt = s.h.engine().Time().time();
  const std::vector<double> retry = LoadTimes(s, kUnits[3], 1);
  ASSERT_EQ(retry.size(), 1u);
  EXPECT_NEAR(retry[0] - failedAt, 2.0, 0.1);
}

TEST(AdManager, RewardedFailuresLeaveTheInterstitialDelayAlone) {
  AdScene s(0, 2, [](gp::SimulatedAdNetwork& n) {
    n.SetAnswer(gp::AdFormat::Rewarded, gp::AdAnswer::NoFill);
  });
  // One failure so far: the three start-up frames are far shorter than the 2 s wait before the
  // retry.
  EXPECT_EQ(s.ads->retryAttempt1, 1);
  EXPECT_EQ(s.ads->retryAttempt, 0);
  EXPECT_TRUE(s.ads->IsInvoking("LoadRewardedAd"));
  EXPECT_FALSE(s.ads->IsInvoking("LoadInterstitial"));
}

TEST(AdManager, InterstitialScheduleFollowsTheWonLevels) {
  struct Case {
    int first, repeat;
    const char* answers;  // one letter per won level
  };
  // With first 3 and repeat 5 the yes falls on won levels 3, 8 and 13; with 2 and 4 it falls on 2,
  // 6 and 10. Limits of 0 answer like 1 and 1, with a yes every time.
  const Case cases[] = {
      {3, 5, "nnynnnnynnnny"},
      {1, 1, "yyyyy"},
      {0, 0, "yyyyy"},
      {2, 4, "nynnnynnny"},
  };
  for (const Case& c : cases) {
    // A new scene for each case, since the manager carries its level count from call to call.
    AdScene s;
    s.ads->firstAdLevel = c.first;
    s.ads->repeatAdLevel = c.repeat;
    std::string got;
    // Asking is not a plain query: each call counts as one more won level.
    for (std::size_t i = 0; c.answers[i]; ++i) got += s.ads->ShouldShowAd() ? 'y' : 'n';
    EXPECT_EQ(got, c.answers) << c.first << "/" << c.repeat;
  }
}

TEST(AdManager, NewLimitsAfterTheFirstYesChangeOnlyTheSpacing) {
  AdScene s;
  // The default limits give their first yes on the third call.
  for (int i = 0; i < 3; ++i) s.ads->ShouldShowAd();
  EXPECT_EQ(s.ads->lastAdShownAt, 3);
  s.ads->firstAdLevel = 1;
  s.ads->repeatAdLevel = 2;
  // Level 4 is only one past the yes at 3, and the spacing is now 2, so the yes comes at level 5.
  // The lowered first level no longer matters.
  EXPECT_FALSE(s.ads->ShouldShowAd());
  EXPECT_TRUE(s.ads->ShouldShowAd());
  EXPECT_EQ(s.ads->lastAdShownAt, 5);
}

TEST(AdManager, ShownInterstitialIsAnOverlayThatBringsNoAppOpenAdOnReturn) {
  AdScene s;
  ASSERT_TRUE(s.net->IsReady(kUnits[3]));
  s.ads->ShowInterstitial();
  EXPECT_TRUE(s.ads->IsAdPlay);
  EXPECT_EQ(s.net->showing(), kUnits[3]);
  EXPECT_NE(s.h.engine().Find(gp::SimulatedAdNetwork::kCloseName), nullptr);
  s.CloseAd();  // hidden, then the game comes back to the foreground
  EXPECT_FALSE(s.ads->IsAdPlay);
  // Outlasts the 5 s break that precedes an app-open ad, so a wrongly started one would be showing
  // by now.
  s.h.StepSeconds(7);
  EXPECT_TRUE(s.net->showing().empty()) << "no app-open ad chained after the interstitial";
  EXPECT_FALSE(s.ads->AdBreakAppopn->activeSelf());
  EXPECT_EQ(s.ads->appOpenAdCounter, 0) << "the return spent the skip mark";

  // Resume first and hidden afterwards: IsAdPlay blocks the resume, and the mark the hidden
  // event sets eats the next one. (The close's own return falls inside the 0.3 s debounce.)
  s.ads->ShowInterstitial();
  s.h.StepSeconds(0.5);
  s.h.engine().SetApplicationPaused(false);
  s.CloseAd();
  EXPECT_EQ(s.ads->appOpenAdCounter, 1);
  // Clears the 0.3 s debounce; otherwise the resume below would be ignored and leave the mark
  // unspent.
  s.h.StepSeconds(1);
  s.Resume();
  EXPECT_EQ(s.ads->appOpenAdCounter, 0);
  s.h.StepSeconds(6);
  EXPECT_TRUE(s.net->showing().empty());
}

TEST(AdManager, ResumeShowsAnAppOpenAdAfterItsBreakAndNotTwice) {
  AdScene s;
  ASSERT_TRUE(s.net->IsReady(kUnits[7]));
  s.Resume();
  EXPECT_TRUE(s.ads->AdBreakAppopn->activeSelf());
  // The two steps bracket the 5 s break: nothing at 4.9 s, the ad at 5.1 s.
  s.h.StepSeconds(4.9);
  EXPECT_TRUE(s.net->showing().empty());
  s.h.StepSeconds(0.2);
  EXPECT_EQ(s.net->showing(), kUnits[7]);
  EXPECT_FALSE(s.ads->AdBreakAppopn->activeSelf());
  EXPECT_TRUE(s.ads->IsAdPlay);
  s.CloseAd();
  EXPECT_FALSE(s.ads->IsAdPlay);
  s.h.StepSeconds(7);
  EXPECT_TRUE(s.net->showing().empty()) << "the app-open ad's own return shows none";
  // The next real return to the game shows one again.
  s.h.StepSeconds(1);
  s.Resume();
  s.h.StepSeconds(5.2);
  EXPECT_EQ(s.net->showing(), kUnits[7]);
}

TEST(AdManager, ResumesCloserThanAThirdOfASecondCountOnce) {
  AdScene s;
  s.h.StepSeconds(1);
  s.Resume();
  s.h.StepSeconds(0.2);
  s.Resume();  // ignored
  s.h.StepSeconds(0.1);
  const float first = s.ads->_lastResumeAt;
  s.h.StepSeconds(0.3);
  // 0.2 + 0.1 + 0.3 = 0.6 s after the first resume, so this one is outside the debounce and moves
  // the time stamp.
  s.Resume();
  EXPECT_GT(s.ads->_lastResumeAt, first);
}

TEST(AdManager, NoAppOpenOnResumeInTheStartUpScenesOrDuringAnAd) {
  AdScene s;
  // Set by hand with no ad on screen, so the flag alone must hold the app-open ad back.
  s.ads->IsAdPlay = true;
  s.Resume();
  s.h.StepSeconds(6);
  EXPECT_TRUE(s.net->showing().empty());
  // Cleared so that the next check depends on the scene's name and not on this flag.
  s.ads->IsAdPlay = false;
  s.h.LoadScene("Splash", [](gp::Engine&) {});
  s.h.StepSeconds(1);
  s.Resume();
  s.h.StepSeconds(6);
  EXPECT_TRUE(s.net->showing().empty());
  // The start-up timer's scene is spelt "Adsinitialization": not excluded.
  s.h.LoadScene("Adsinitialization", [](gp::Engine&) {});
  s.h.StepSeconds(1);
  s.Resume();
  s.h.StepSeconds(6);
  // Also shows that the unit was loaded and able to show, so the empty results above were not for
  // want of an ad.
  EXPECT_EQ(s.net->showing(), kUnits[7]);
}

TEST(AdManager, FirstOpenGateShowsNothingTheFirstTime) {
  AdScene s;
  ASSERT_TRUE(s.net->IsReady(kUnits[7]));
  s.ads->ShowAdIfReady();
  // The key is stored under this spelling, and the test must use the same one to read what the
  // manager wrote.
  EXPECT_EQ(s.h.engine().Prefs().GetInt("Frist_Open"), 1);
  EXPECT_TRUE(s.net->showing().empty());
  s.ads->ShowAdIfReady();
  EXPECT_EQ(s.net->showing(), kUnits[7]);
  EXPECT_FALSE(s.ads->IsAdPlay) << "the gate does not set IsAdPlay";
}

TEST(AdManager, DisplayedAppOpenAdLetsTheGameRun) {
  AdScene s;
  // Starts from a frozen game: the ad must still appear after its break and leave the time scale
  // at 1.
  s.h.engine().Time().SetTimeScale(0.f);
  s.ads->ShowAppOpen();
  s.h.StepSeconds(5.2);
  ASSERT_EQ(s.net->showing(), kUnits[7]);
  EXPECT_EQ(s.h.engine().Time().timeScale(), 1.f);
}

TEST(AdManager, BannersSwapAndTheBigBannerCanBeDestroyed) {
  AdScene s;
  s.ads->ShowSmallBanner();
  s.ads->ShowBanner();
  EXPECT_TRUE(s.net->BannerVisible(kUnits[0]));
  EXPECT_FALSE(s.net->BannerVisible(kUnits[1]));
  s.ads->ShowSmallBanner();
  EXPECT_FALSE(s.net->BannerVisible(kUnits[0]));
  EXPECT_TRUE(s.net->BannerVisible(kUnits[1]));
  s.ads->ShowBigBanner();
  EXPECT_TRUE(s.net->BannerVisible(kUnits[2]));
  s.ads->HideBigBanner();
  EXPECT_FALSE(s.net->BannerVisible(kUnits[2]));
  // Hiding leaves the banner in place, but destroying removes it from the network, so the show
  // that follows has nothing to display.
  s.ads->DestroyBigBanner();
  s.ads->ShowBigBanner();
  EXPECT_FALSE(s.net->BannerVisible(kUnits[2]));
  EXPECT_FALSE(s.net->BannerExists(kUnits[2]));
}

TEST(AdManager, EachPaidImpressionIsReportedOnceWithItsType) {
  AdScene s;
  auto& analytics = s.h.engine().GetSystem<gp::Analytics>();
  // Drops the events of the start-up, so the counts and indexes below cover this test's ads only.
  analytics.recorder()->Clear();
  s.ads->ShowSmallBanner();
  s.ads->ShowInterstitial();
  s.CloseAd();
  ASSERT_EQ(s.attribution().impressions().size(), 2u);
  // Impressions are kept in the order shown: the small banner first, then the interstitial.
  EXPECT_EQ(s.attribution().impressions()[0].adType, 5);
  EXPECT_EQ(s.attribution().impressions()[0].info.adUnitIdentifier, kUnits[1]);
  EXPECT_EQ(s.attribution().impressions()[1].adType, 3);
  ASSERT_EQ(analytics.recorder()->Count("ad_impression"), 2);
  const gp::AnalyticsEvent* e = analytics.recorder()->Named("ad_impression")[1];
  std::vector<std::string> names;
  for (const auto& p : e->parameters) names.push_back(p.name);
  // Comparing whole vectors fixes the order of the parameters as well as their names.
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                             "ad_format", "value", "currency"}));
  EXPECT_EQ(std::get<std::string>(e->Find("ad_unit_name")->value), kUnits[3]);
  EXPECT_EQ(std::get<std::string>(e->Find("currency")->value), "USD");

  // With the force set subscribed too, its handlers hear the normal unit's events, but the
  // revenue is still reported once, by the set whose unit matches.
  s.ads->ForceInitializeInterstitialAds();
  s.h.StepFrames(2);
  s.ads->ShowInterstitial();
  s.CloseAd();
  // Two from before plus one; a fourth would mean that both sets of handlers had reported the same
  // ad.
  EXPECT_EQ(s.attribution().impressions().size(), 3u);
}

TEST(AdManager, TestModeOpensTheDebuggerAndStillPreparesTheUnits) {
  gp::test::Headless h;
  AdManagerAppLovin* ads = nullptr;
  h.engine().GetSystem<gp::SimulatedAdNetwork>().Configure({});
  h.LoadScene("Ads", [&](gp::Engine& e) {
    // Built without AdScene because the test flag has to be set before the manager's first frame.
    ads = e.CreateObject("AdManager")->AddComponent<AdManagerAppLovin>();
    ads->Test = true;
    ads->Interstitial_ID = "unit-inter";
  });
  h.StepSeconds(2);
  auto& net = h.engine().GetSystem<gp::SimulatedAdNetwork>();
  EXPECT_EQ(net.debuggerOpened(), 1);
  EXPECT_TRUE(h.log().Contains("Test Ads"));
  EXPECT_TRUE(net.IsReady("unit-inter"));
  EXPECT_EQ(net.userId(), "USER_ID");
}

TEST(AdManager, NeitherTheSdkKeyNorAUnitIdReachesTheLog) {
  AdScene s;
  s.ads->ShowSmallBanner();
  s.ads->ShowInterstitial();
  s.CloseAd();
  // An app-open ad waits out its 5 s break, so the 6 s step gets it on screen before it is closed.
  s.ads->ShowAppOpen();
  s.h.StepSeconds(6);
  s.CloseAd();
  // Makes sure that the ad events were logged at all; the search below would pass on an empty log.
  ASSERT_TRUE(s.h.log().Contains("Ad Revenue Paid for"));
  for (const auto& line : s.h.log().Lines()) {
    EXPECT_EQ(line.text.find(test::kSdkKey), std::string::npos) << line.text;
    for (const char* unit : kUnits) EXPECT_EQ(line.text.find(unit), std::string::npos) << line.text;
  }
}

TEST(AdManager, ADuplicateRemovesItself) {
  AdScene s;
  AdManagerAppLovin* second = nullptr;
  s.h.LoadScene("Again", [&](gp::Engine& e) {
    // The first manager outlives the scene change, so this one starts while an instance is already
    // registered. The pointer must not be followed after the steps, when its object has been
    // removed.
    second = e.CreateObject("AdManager")->AddComponent<AdManagerAppLovin>();
  });
  s.h.StepFrames(2);
  EXPECT_EQ(AdManagerAppLovin::Instance.Get(), s.ads);
  EXPECT_EQ(s.h.engine().FindObjectsOfType<AdManagerAppLovin>().size(), 1u);
}

}  // namespace
}  // namespace grapplore

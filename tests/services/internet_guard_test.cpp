#include "services/internet_guard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/services/http.h"
#include "platform/services/network.h"
#include "tests/services/loopback.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

using test::LoopbackServer;
using test::RawServer;

struct GuardScene {
  gp::test::Headless h;
  InternetGuard* guard = nullptr;
  gp::GameObject* panel = nullptr;

  explicit GuardScene(std::string primary, std::string fallback, bool withPanel = true) {
    // Pin the OS reading: the tests decide reachability, not the machine's interfaces.
    h.engine().GetSystem<gp::Network>().SetOsProbe([] { return gp::NetworkReachability::Online; });
    h.LoadScene("Guard", [&](gp::Engine& e) {
      gp::GameObject* root = e.CreateObject("InternetGuard");
      guard = root->AddComponent<InternetGuard>();
      guard->probeUrlPrimary = primary;
      guard->probeUrlFallback = fallback;
      // One second, so that a probe nobody answers gives up well inside the eight seconds Until
      // allows by default.
      guard->requestTimeoutSeconds = 1;
      if (withPanel) {
        panel = e.CreateObject("NoInternetPanel", root);
        guard->noInternetPanel = panel;
      }
    });
  }

  /// Frames until `done` or `wallSeconds` of real time; the probes run on real sockets.
  bool Until(const std::function<bool()>& done, double wallSeconds = 8) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      h.StepFrames(1);
      // The sleep gives the sockets and the server thread real time between frames; stepping
      // frames alone does not make an answer arrive.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, because the final frame before the deadline may have met the condition.
    return done();
  }
  // Counts finished checks, not good ones, so it returns true for an offline result as well.
  bool FirstCheck() {
    return Until([&] { return guard->checksDone() >= 1; });
  }
  float scale() { return h.engine().Time().timeScale(); }
};

struct ProbeCase {
  const char* what;
  int status;
  const char* body;
  bool online;
};

TEST(InternetGuard, AnyAnswerFromTheProbeIsOnline) {
  const ProbeCase cases[] = {
      {"204", 204, "", true},
      {"empty 200", 200, "", true},
      {"login page", 200, "<html><form>Sign in to the hotel network</form></html>", true},
      {"404", 404, "not here", true},
      {"redirect", 302, "", true},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server;
    // Only the 302 case gets a Location header; an empty location makes Answer leave the header
    // out.
    server.Answer("/probe", c.status, c.body, "text/html",
                  c.status == 302 ? server.Url("/portal") : "");
    GuardScene s(server.Url("/probe"), "");
    ASSERT_TRUE(s.FirstCheck());
    EXPECT_EQ(s.guard->_offlineShown, !c.online);
    EXPECT_EQ(s.panel->activeSelf(), !c.online);
    EXPECT_EQ(s.scale(), c.online ? 1.f : 0.f);
    EXPECT_EQ(server.hits(), 1);  // a redirect is not followed
  }
}

TEST(InternetGuard, NoAnswerIsOffline) {
  // Both servers live outside the loop, so their ports stay taken until the last case has run.
  RawServer silent(RawServer::Mode::Silent);
  RawServer hangUp(RawServer::Mode::HangUp);
  const std::pair<const char*, std::string> cases[] = {
      {"never answers", silent.Url("/generate_204")},
      {"hangs up", hangUp.Url("/generate_204")},
      {"refused", test::RefusedUrl()},
      {"bad address", "http://"},
  };
  for (const auto& [what, url] : cases) {
    SCOPED_TRACE(what);
    // With no fallback URL the failed primary alone decides the result.
    GuardScene s(url, "");
    ASSERT_TRUE(s.FirstCheck());
    EXPECT_TRUE(s.guard->_offlineShown);
    EXPECT_TRUE(s.panel->activeSelf());
    EXPECT_EQ(s.scale(), 0.f);
  }
}

TEST(InternetGuard, FallbackAnswersWhenThePrimaryFails) {
  // Shared by the first two blocks, so its hit count adds up: 1 after the first block, and still 1
  // after the second, where the primary answers.
  LoopbackServer fallback;
  fallback.Answer("/generate_204", 204);
  {
    GuardScene s(test::RefusedUrl(), fallback.Url("/generate_204"));
    ASSERT_TRUE(s.FirstCheck());
    EXPECT_FALSE(s.guard->_offlineShown);
    EXPECT_EQ(fallback.hits(), 1);
  }
  {
    LoopbackServer primary;
    primary.Answer("/generate_204", 204);
    GuardScene ok(primary.Url("/generate_204"), fallback.Url("/generate_204"));
    ASSERT_TRUE(ok.FirstCheck());
    EXPECT_FALSE(ok.guard->_offlineShown);
    EXPECT_EQ(fallback.hits(), 1) << "the fallback is used only when the primary fails";
  }
  {
    GuardScene both(test::RefusedUrl(), test::RefusedUrl());
    ASSERT_TRUE(both.FirstCheck());
    EXPECT_TRUE(both.guard->_offlineShown);
  }
}

TEST(InternetGuard, AirplaneModeSendsNoRequest) {
  LoopbackServer server;
  server.Answer("/generate_204", 204);
  // The same address serves as primary and fallback, so a request sent by either path would show
  // in the one hit count.
  GuardScene s(server.Url("/generate_204"), server.Url("/generate_204"));
  s.h.engine().GetSystem<gp::Network>().SetOverride(gp::NetworkReachability::None);
  // The first check may already be on its way; wait it out, then ask again with no network.
  ASSERT_TRUE(s.FirstCheck());
  // Both counts are taken after the first check, which may or may not have sent a request; only
  // the difference made by the retry matters.
  const int hits = server.hits();
  // Counts requests as they start, so it would also catch one that never reached the server.
  const auto sent = s.h.engine().GetSystem<gp::Http>().requestsStarted();
  s.guard->RetryNow();
  ASSERT_TRUE(s.Until([&] { return s.guard->checksDone() >= 2; }));
  EXPECT_TRUE(s.guard->_offlineShown);
  EXPECT_EQ(s.scale(), 0.f);
  EXPECT_EQ(server.hits(), hits);
  EXPECT_EQ(s.h.engine().GetSystem<gp::Http>().requestsStarted(), sent);
}

TEST(InternetGuard, ReturningOnlineRestoresTheTimeScaleItTook) {
  LoopbackServer server;
  server.Answer("/generate_204", 204);
  // A guard that simply set the scale back to 1 would pass the first round; the round with 0 shows
  // that it hands back the value it found.
  for (float before : {1.f, 0.f}) {
    SCOPED_TRACE(before);
    GuardScene s(server.Url("/generate_204"), "");
    ASSERT_TRUE(s.FirstCheck());
    // Set while the guard is still online, because the value to restore is the one in force when
    // it takes the scale over.
    s.h.engine().Time().SetTimeScale(before);  // 0: a pause panel holds the game
    s.h.engine().GetSystem<gp::Network>().SetOverride(gp::NetworkReachability::None);
    s.guard->RetryNow();
    ASSERT_TRUE(s.Until([&] { return s.guard->_offlineShown; }));
    EXPECT_EQ(s.scale(), 0.f);

    // Offline and held, the background loop waits in game time: no check runs by itself.
    const int checks = s.guard->checksDone();
    // At time scale 0 these frames add no game time, so the check count must stand still however
    // long they run.
    s.h.StepSeconds(20);
    EXPECT_EQ(s.guard->checksDone(), checks);

    s.h.engine().GetSystem<gp::Network>().SetOverride(gp::NetworkReachability::Online);
    s.guard->RetryNow();
    ASSERT_TRUE(s.Until([&] { return !s.guard->_offlineShown; }));
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_EQ(s.scale(), before);
  }
}

TEST(InternetGuard, WithoutPauseOrPanelTheTimeScaleIsLeftAlone) {
  {
    GuardScene paused(test::RefusedUrl(), "");
    // Has to be cleared before the first check ends, since that check is the one that would stop
    // the time.
    paused.guard->pauseGameWhenOffline = false;
    ASSERT_TRUE(paused.FirstCheck());
    EXPECT_TRUE(paused.panel->activeSelf());
    EXPECT_EQ(paused.scale(), 1.f);
  }
  // Without a panel the refused probe leaves both the offline flag and the time scale untouched,
  // so the game is not held with nothing on screen to explain it.
  GuardScene bare(test::RefusedUrl(), "", /*withPanel=*/false);
  ASSERT_TRUE(bare.FirstCheck());
  EXPECT_FALSE(bare.guard->_offlineShown);
  EXPECT_EQ(bare.scale(), 1.f);
}

TEST(InternetGuard, ChecksRepeatAfterTheIntervalOfGameTime) {
  LoopbackServer server;
  server.Answer("/generate_204", 204);
  GuardScene s(server.Url("/generate_204"), "");
  ASSERT_TRUE(s.FirstCheck());
  // Stops short of the interval, so still one check; Until then steps the remaining game time to
  // the second.
  s.h.StepSeconds(4.5);
  EXPECT_EQ(s.guard->checksDone(), 1);
  ASSERT_TRUE(s.Until([&] { return s.guard->checksDone() >= 2; }));
  // One request for each check, as the primary answers and no fallback is set.
  EXPECT_EQ(server.hits(), 2);
}

TEST(InternetGuard, ADuplicateRemovesItselfAndTheFirstSurvivesLoads) {
  LoopbackServer server;
  server.Answer("/generate_204", 204);
  GuardScene s(server.Url("/generate_204"), "");
  InternetGuard* second = nullptr;
  s.h.LoadScene("Next", [&](gp::Engine& e) {
    second = e.CreateObject("InternetGuard")->AddComponent<InternetGuard>();
  });
  // Gives the second guard time to remove itself before the remaining ones are counted.
  s.h.StepFrames(2);
  EXPECT_EQ(InternetGuard::Instance.Get(), s.guard);
  EXPECT_EQ(s.h.engine().FindObjectsOfType<InternetGuard>().size(), 1u);
}

TEST(InternetGuard, AStoppedCheckReleasesItsRequest) {
  RawServer silent(RawServer::Mode::Silent);
  GuardScene s(silent.Url(), "");
  auto& http = s.h.engine().GetSystem<gp::Http>();
  // The silent server keeps the request open, so it is still in flight after two frames.
  s.h.StepFrames(2);
  EXPECT_EQ(http.inFlight(), 1u);
  s.h.engine().Destroy(&s.guard->gameObject());
  s.h.StepFrames(2);
  // The few frames take far less than the one-second timeout, so it is the destroyed guard that
  // ended the request, not the timeout.
  EXPECT_EQ(http.inFlight(), 0u);
}

}  // namespace
}  // namespace grapplore

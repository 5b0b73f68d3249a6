// The autopilot on a whole session that loses the network after the start: wherever the hold
// comes (a menu, a pre-fight screen, the fight), it gives up once its retries are spent, behind
// the guard's panel.
#include <gtest/gtest.h>

#include <functional>

#include "app/autopilot.h"
#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "common/service_paths.h"
#include "match/fk_manage.h"
#include "tests/services/session_fixture.h"

namespace grapplore::test {
namespace {

// Walks the pilot through four stages of a session and cuts the network at each. A case's
// `reached` predicate says when its stage is on screen, and `play` steps the pilot and the session
// together until a condition holds. The same loop first brings the pilot there online, then
// carries it on with reachability forced to None until it reports giving up. A case has its own
// Session and Autopilot, so no retry count carries over to the next.
TEST(AutopilotOfflineAnywhere, GivesUpOnAHoldWhereverItComes) {
  struct Case {
    const char* where;
    std::function<bool(Session&)> reached;
  };
  auto shown = [](Session& s, std::string_view path) {
    gp::GameObject* o = s.engine().Find(path);
    return o && o->activeInHierarchy();
  };
  const Case cases[] = {
      {"the main menu", [](Session& s) { return s.scene() == scene_names::MainMenu; }},
      {"the objective panel", [&](Session& s) { return shown(s, paths::kObjectiveOk); }},
      {"the pre-fight line-up", [&](Session& s) { return shown(s, paths::kEntrancesStep); }},
      {"the fight",
       [](Session& s) {
         auto* fk = s.engine().FindObjectOfType<FKManage>();
         return fk && fk->RoundStarted;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Session s;
    AutopilotSettings settings;
    // With no wall time to wait for, the three retries half a second apart decide alone when the
    // pilot gives up.
    settings.services = {
        .retryEverySeconds = 0.5, .giveUpAfterRetries = 3, .giveUpAfterWallSeconds = 0};
    Autopilot pilot(3, settings);
    s.engine().LoadScene(0);
    s.h.StepFrames(2);
    // The budget is in game seconds at 60 frames each, so 200 allows at most 12000 frames. The
    // last check after the loop counts what the final frame brought about.
    auto play = [&](const std::function<bool()>& done, double seconds) {
      for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (done()) return true;
        pilot.BeforeFrame(s.engine());
        s.Frame();
      }
      return done();
    };
    ASSERT_TRUE(play([&] { return c.reached(s); }, 200)) << "the pilot never got there";
    EXPECT_FALSE(pilot.gaveUpOffline());
    s.engine().GetSystem<gp::Network>().SetOverride(gp::NetworkReachability::None);
    ASSERT_TRUE(play([&] { return pilot.gaveUpOffline(); }, 30));
    gp::GameObject* panel = s.engine().Find(paths::kNoInternetPanel);
    EXPECT_TRUE(panel && panel->activeInHierarchy()) << "it gave up behind the panel";
  }
}

}  // namespace
}  // namespace grapplore::test

/*
 * Drives a path follower through whole scenes in a headless engine and checks where the object
 * stands, when waypoints are reported and what is logged. A shared rig builds a scene with one
 * follower, hooks its two callback lists, lets the test add waypoints, then notes the game time
 * that arrivals are measured from. Tests step a fixed number of frames and compare against times
 * worked out as distance over speed. Hooks go in before the scene finishes loading, so a follower
 * that reports early is still recorded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/tween/path_follower.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

using ::testing::ElementsAre;

// Frames stepped per second of game time at time scale 1; StepFrames counts frames, so 6 * kSecond
// is 360 of them.
constexpr int kSecond = 60;

// Counts the calls a path event makes by name.
class Listener : public Component {
  GP_COMPONENT(Listener)
  std::vector<std::string> heard;
  // AddEvent finds its methods through these strings, so a name changed here must change in the
  // test that uses it.
  static void Reflect(ClassInfo& c) {
    c.Method("Arrived", &Listener::Arrived).Method("Done", &Listener::Done);
  }
  void Arrived(int waypoint) { heard.push_back("Arrived " + std::to_string(waypoint)); }
  void Done() { heard.push_back("Done"); }
};

struct Arrival {
  int waypoint;
  double seconds;  // game time since the path started
};

// A follower on "Car" with its arrivals written down.
struct Rig {
  Headless h;
  GameObject* car = nullptr;
  // Both pointers are borrowed from the scene inside `h` and stay null until Build has run.
  PathFollower* path = nullptr;
  std::vector<Arrival> arrivals;
  int finished = 0;
  // Subtracted from the clock at each arrival; a test that starts the path late overwrites it.
  double started = 0;

  // The callbacks capture `this`, so a built Rig must stay where it is: copying or moving it would
  // leave them writing to the old one.
  void Build(const std::function<void(Engine&, PathFollower&)>& setup) {
    h.LoadScene("S", [&](Engine& e) {
      car = e.CreateObject("Car");
      path = car->AddComponent<PathFollower>();
      path->onWaypointReached.push_back([this](int i) {
        arrivals.push_back({i, h.engine().Time().time() - started});
      });
      path->onFinished.push_back([this] { ++finished; });
      setup(e, *path);
    });
    started = h.engine().Time().time();
  }
};

TEST(PathFollower, ReachesEachWaypointInDistanceOverSpeedSecondsAndStopsOnTheLast) {
  Rig r;
  GameObject* marker = nullptr;
  r.Build([&](Engine& e, PathFollower& p) {
    p.speed = 2.f;
    p.AddWaypoint(Vec3{0, 0, 2});     // 2 units: 1 s
    marker = e.CreateObject("Mark");  // then 3 units: 2.5 s
    p.AddWaypoint(*marker);
    p.AddWaypoint(Vec3{3, 4, 2});  // then 4 units: 4.5 s
  });
  // A marker is followed where it is when the follower gets there, not where it was at build.
  marker->transform().SetPosition({3, 0, 2});
  // The path takes 4.5 s; the spare 1.5 s would show a second finish or a drift past the end. Had
  // the marker's build position at the origin been used, its leg would be 2 units and waypoint 1
  // would come at 2.0 s, not 2.5.
  r.h.StepFrames(6 * kSecond);
  ASSERT_EQ(r.arrivals.size(), 3u);
  const double expected[] = {1.0, 2.5, 4.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.arrivals[i].waypoint, i);
    EXPECT_NEAR(r.arrivals[i].seconds, expected[i], 1e-6) << "waypoint " << i;
  }
  EXPECT_EQ(r.car->transform().position(), Vec3(3, 4, 2));
  EXPECT_EQ(r.finished, 1);
  EXPECT_TRUE(r.path->finished());
  EXPECT_FALSE(r.path->enabled());
  EXPECT_NEAR(r.path->distanceTravelled(), 9.f, 1e-4f);
}

TEST(PathFollower, MidSegmentItMovesAtItsSpeedAndCanFaceAlongThePath) {
  Rig r;
  r.Build([](Engine&, PathFollower& p) {
    p.speed = 3.f;
    p.orientToPath = true;
    p.AddWaypoint(Vec3{6, 0, 0});
    p.AddWaypoint(Vec3{6, 0, -6});
  });
  // One second at 3 units a second is half of the first 6-unit leg. The next three seconds cover
  // the other 9 units, so the car ends on the last waypoint, still facing down the second leg.
  r.h.StepFrames(kSecond);
  EXPECT_NEAR(r.car->transform().position().x, 3.f, 1e-4f);
  EXPECT_LT(Angle(r.car->transform().forward(), kRight), 0.01f);
  r.h.StepFrames(3 * kSecond);
  EXPECT_NEAR(r.car->transform().position().z, -6.f, 1e-4f);
  EXPECT_LT(Angle(r.car->transform().forward(), -kForward), 0.01f);
}

// The last waypoint is the car's starting point, which closes a unit square and makes each lap the
// same length.
TEST(PathFollower, LoopingGoesRoundForeverReportingEveryWaypoint) {
  Rig r;
  r.Build([](Engine&, PathFollower& p) {
    p.speed = 4.f;
    p.loop = true;
    for (Vec3 v : {Vec3{1, 0, 0}, Vec3{1, 0, 1}, Vec3{0, 0, 1}, Vec3{0, 0, 0}}) p.AddWaypoint(v);
  });
  r.h.StepFrames(2 * kSecond);  // a lap is 4 units: two laps
  std::vector<int> order;
  for (const Arrival& a : r.arrivals) order.push_back(a.waypoint);
  EXPECT_THAT(order, ElementsAre(0, 1, 2, 3, 0, 1, 2, 3));
  EXPECT_NEAR(r.arrivals.back().seconds, 2.0, 1e-6);
  EXPECT_EQ(r.finished, 0);
  EXPECT_TRUE(r.path->enabled());
  // Six frames are 0.1 s, so 0.4 units into the third lap, towards waypoint 0 at x = 1.
  r.h.StepFrames(6);
  EXPECT_NEAR(r.car->transform().position().x, 0.4f, 1e-4f);
}

TEST(PathFollower, WaitsUntilEnabledStartsFromWhereItStandsAndHoldsAtTimeScaleZero) {
  Rig r;
  r.Build([](Engine&, PathFollower& p) {
    p.SetEnabled(false);
    p.AddWaypoint(Vec3{0, 0, 10});
  });
  r.h.StepFrames(kSecond);
  EXPECT_EQ(r.car->transform().position(), Vec3(0.f));
  // Moved while disabled: the path must run from here, leaving 6 units to waypoint 0 and not 10.
  r.car->transform().SetPosition({0, 0, 4});
  r.path->SetEnabled(true);
  r.started = r.h.engine().Time().time();
  r.h.StepFrames(kSecond);
  EXPECT_NEAR(r.car->transform().position().z, 5.f, 1e-4f);
  r.h.engine().Time().SetTimeScale(0.f);
  r.h.StepFrames(kSecond);
  EXPECT_NEAR(r.car->transform().position().z, 5.f, 1e-4f);
  r.h.engine().Time().SetTimeScale(0.5f);
  // Five units remain, which take 10 s of frames at half scale; 12 s leaves room. The arrival
  // still reads 6.0 because the frozen second adds nothing to game time: 1 + 0 + 5.
  r.h.StepFrames(12 * kSecond);
  ASSERT_EQ(r.arrivals.size(), 1u);
  EXPECT_NEAR(r.arrivals[0].seconds, 6.0, 1e-6);  // 6 units at 1 unit a second of game time
}

TEST(PathFollower, PathEventsCallMethodsByName) {
  Rig r;
  Listener* listener = nullptr;
  r.Build([&](Engine& e, PathFollower& p) {
    listener = e.CreateObject("Director")->AddComponent<Listener>();
    p.speed = 10.f;
    p.AddWaypoint(Vec3{1, 0, 0});
    p.AddWaypoint(Vec3{2, 0, 0});
    p.AddEvent(1, "Arrived", 1, &listener->gameObject());
    // The end event comes after the event of the last waypoint, though both fall due at the same
    // arrival.
    p.AddEvent(PathEvent::kEndOfPath, "Done", {}, &listener->gameObject());
    // With no target given, the method is looked up on the follower's own object, hence "Car" in
    // the warning. The miss must not stop the later events.
    p.AddEvent(0, "NoSuchMethod");
  });
  r.h.StepFrames(kSecond);
  EXPECT_THAT(listener->heard, ElementsAre("Arrived 1", "Done"));
  EXPECT_EQ(r.h.log().Count("no component of Car exposes NoSuchMethod", spdlog::level::warn), 1);
}

TEST(PathFollower, BrokenPathsWarnAndNeverHang) {
  struct Case {
    const char* name;
    std::function<void(Engine&, PathFollower&)> setup;
    const char* warning;
    Vec3 endsAt;
  };
  const std::vector<Case> cases = {
      {"no waypoints", [](Engine&, PathFollower&) {}, "has no waypoints", {0, 0, 0}},
      {"zero speed",
       [](Engine&, PathFollower& p) {
         p.speed = 0.f;
         p.AddWaypoint(Vec3{1, 0, 0});
       },
       "speed 0 is not usable",
       {0, 0, 0}},
      {"looping path of no length",
       [](Engine&, PathFollower& p) {
         p.loop = true;
         // Both points lie on the start, so a lap uses up no distance; a loop that ran until the
         // frame's travel was spent could not end.
         p.AddWaypoint(Vec3{0, 0, 0});
         p.AddWaypoint(Vec3{0, 0, 0});
       },
       "the looping path has no length",
       {0, 0, 0}},
      {"marker destroyed",
       [](Engine& e, PathFollower& p) {
         GameObject* gone = e.CreateObject("Gone");
         gone->transform().SetPosition({5, 0, 0});
         p.AddWaypoint(*gone);
         p.AddWaypoint(Vec3{0, 0, 0.5f});
         // Destroyed before the path has run. Waypoint 0 is skipped, so x stays 0 instead of
         // heading for 5.
         e.Destroy(gone);
       },
       "the marker of waypoint 0 is gone",
       {0, 0, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.Build(c.setup);
    r.h.StepFrames(2 * kSecond);
    // Exactly one warning over 120 frames: the problem is reported once, not per frame.
    EXPECT_EQ(r.h.log().Count(c.warning, spdlog::level::warn), 1);
    EXPECT_EQ(r.car->transform().position(), c.endsAt);
  }
}

TEST(PathFollower, ACallbackThatRestartsThePathTakesOver) {
  Rig r;
  r.Build([](Engine&, PathFollower& p) {
    p.speed = 1.f;
    p.AddWaypoint(Vec3{1, 0, 0});
    p.AddWaypoint(Vec3{1, 0, 1});
  });
  bool restarted = false;
  r.path->onWaypointReached.push_back([&](int i) {
    if (i == 1 && !restarted) {
      // Set before restarting so that only the first arrival at waypoint 1 restarts; otherwise the
      // path would never finish.
      restarted = true;
      r.path->Restart();
    }
  });
  // Two units at speed 1: the last waypoint is reached on the final frame, and the restart happens
  // inside its callback. The second run is again two legs of 1 unit, so another 2 s finishes it.
  r.h.StepFrames(2 * kSecond);
  EXPECT_EQ(r.finished, 0) << "the restart replaced the finish";
  EXPECT_TRUE(r.path->enabled());
  EXPECT_EQ(r.path->nextWaypoint(), 0);
  r.h.StepFrames(2 * kSecond);
  EXPECT_EQ(r.finished, 1);
}

}  // namespace
}  // namespace gp::test

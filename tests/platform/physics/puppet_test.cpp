/*
 * Walks a fighter carrying a puppet into scenery and checks when the contact switches the puppet
 * to its activated state, and what takes it back out. The tests share one scene builder and then
 * set state, mode and the static-collision switch on the puppet before stepping physics, so the
 * contact meets settings already in place. The last two tests run no steps: they look at the
 * dumped fields and at rejected distances.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/physics/puppet.h"
#include "tests/platform/physics/physics_fixture.h"

namespace gp::test {
namespace {

using State = Puppet::State;
using Mode = Puppet::Mode;

// A fighter with a puppet walks into scenery: a wall with no body, or a crate with one.
struct PuppetScene {
  // These point into the scene that the Headless passed to WalkIntoWall holds, so they are good
  // only while it lives.
  GameObject* fighter = nullptr;
  Puppet* puppet = nullptr;
  Mover* mover = nullptr;
};

// The wall is 1 m thick and centred at x 2, so its near face is at 1.5, and the fighter's 0.5 m
// sphere touches it once its centre reaches 1. The mover gets no velocity here: each test sets its
// own.
PuppetScene WalkIntoWall(Headless& h, bool wallHasBody) {
  PuppetScene s;
  h.LoadScene("S", [&](Engine& e) {
    GameObject* wall = Spawn(e, "Wall", {2.f, 0.f, 0.f});
    AddBox(wall, {1.f, 3.f, 3.f});
    if (wallHasBody) AddBody(wall, /*kinematic=*/true);
    s.fighter = Spawn(e, "Fighter", Vec3(0.f));
    AddSphere(s.fighter, 0.5f);
    s.puppet = s.fighter->AddComponent<Puppet>();
    s.mover = s.fighter->AddComponent<Mover>();
  });
  return s;
}

TEST(Puppet, StaticContactActivatesOnlyWhenAllowed) {
  struct Case {
    const char* name;
    State state;
    Mode mode;
    bool allow;
    bool wallHasBody;
    bool activated;
  };
  // The first row meets every condition and each later row breaks just one of them, so a failure
  // names the condition that was ignored.
  const std::vector<Case> cases = {
      {"alive, kinematic, allowed, static wall", State::Alive, Mode::Kinematic, true, false, true},
      {"switch off", State::Alive, Mode::Kinematic, false, false, false},
      {"the wall has a body", State::Alive, Mode::Kinematic, true, true, false},
      {"already active", State::Alive, Mode::Active, true, false, false},
      {"dead", State::Dead, Mode::Kinematic, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    PuppetScene s = WalkIntoWall(h, c.wallHasBody);
    s.puppet->SetState(c.state);
    s.puppet->SetNormalMode(c.mode);
    s.puppet->SetActivateOnStaticCollisions(c.allow);
    s.mover->velocity = {3.f, 0.f, 0.f};
    StepPhysics(h, 30);  // touches the wall at x 1 after 17 steps
    EXPECT_EQ(s.puppet->activated(), c.activated);
    // At 0.06 m a step the sphere goes on overlapping the wall from step 17 to step 30, yet the
    // count must stay at 1: a lasting contact activates once, not every step.
    EXPECT_EQ(s.puppet->activationCount(), c.activated ? 1 : 0);
  }
}

TEST(Puppet, LeavingTheConditionsReturnsToTheNormalMode) {
  struct Case {
    const char* name;
    std::function<void(Puppet&)> change;
  };
  const std::vector<Case> cases = {
      {"switch turned off", [](Puppet& p) { p.SetActivateOnStaticCollisions(false); }},
      {"normal mode active", [](Puppet& p) { p.SetNormalMode(Mode::Active); }},
      {"died", [](Puppet& p) { p.SetState(State::Dead); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    PuppetScene s = WalkIntoWall(h, false);
    s.puppet->SetNormalMode(Mode::Kinematic);
    s.puppet->SetActivateOnStaticCollisions(true);
    s.mover->velocity = {3.f, 0.f, 0.f};
    StepPhysics(h, 30);
    // Without a real activation first, the checks below would pass for nothing.
    ASSERT_TRUE(s.puppet->activated());
    c.change(*s.puppet);
    // No step runs after the change, so the setter itself has to end the activation.
    EXPECT_FALSE(s.puppet->activated());
    // Setting what it already is, as the fight does every frame, changes nothing.
    s.puppet->SetActivateOnStaticCollisions(s.puppet->activateOnStaticCollisions());
    EXPECT_FALSE(s.puppet->activated());
  }
}

TEST(Puppet, DumpShowsTheSettings) {
  Headless h;
  PuppetScene s = WalkIntoWall(h, false);
  s.puppet->SetNormalMode(Mode::Kinematic);
  s.puppet->SetActivateOnStaticCollisions(true);
  s.puppet->SetKnockOutDistance(15.f);
  s.puppet->SetState(State::Dead);
  nlohmann::json out;
  s.puppet->DumpFields(out);
  EXPECT_EQ(out["state"], "Dead");
  EXPECT_EQ(out["normalMode"], "Kinematic");
  EXPECT_EQ(out["activateOnStaticCollisions"], true);
  EXPECT_EQ(out["knockOutDistance"], 15.f);
  EXPECT_EQ(out["activated"], false);
}

TEST(Puppet, RefusesABadKnockOutDistance) {
  Headless h;
  PuppetScene s = WalkIntoWall(h, false);
  s.puppet->SetKnockOutDistance(5.f);
  // NaN fails every comparison, so a plain test for negative values would let it through.
  for (float bad : {-1.f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
    // Emptied for each value, so the count of 1 below belongs to this refusal alone.
    h.log().Clear();
    s.puppet->SetKnockOutDistance(bad);
    EXPECT_EQ(s.puppet->knockOutDistance(), 5.f);
    EXPECT_EQ(h.log().Count("knock-out distance", spdlog::level::warn), 1);
  }
}

}  // namespace
}  // namespace gp::test

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace gp::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An exit point of the ring (a solid box at x = 2) and a fighter without a body that the test
// walks by its transform.
struct ExitPointScene {
  std::shared_ptr<ContactJournal> journal = std::make_shared<ContactJournal>();
  GameObject* exitPoint = nullptr;
  GameObject* fighter = nullptr;
  Probe* exitProbe = nullptr;
  Probe* fighterProbe = nullptr;
  Mover* mover = nullptr;
};

ExitPointScene BuildExitPoint(Headless& h, bool kinematicBody = false) {
  ExitPointScene s;
  h.LoadScene("Ring", [&](Engine& e) {
    s.exitPoint = Spawn(e, "ExitPoint", {2.f, 0.f, 0.f});
    AddBox(s.exitPoint, {1.f, 2.f, 1.f});
    s.exitProbe = s.exitPoint->AddComponent<Probe>(s.journal);
    s.fighter = Spawn(e, "Fighter", {0.f, 0.f, 0.f});
    auto* capsule = s.fighter->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.8f);
    if (kinematicBody) AddBody(s.fighter, /*kinematic=*/true);
    s.fighterProbe = s.fighter->AddComponent<Probe>(s.journal);
    s.mover = s.fighter->AddComponent<Mover>();
  });
  return s;
}

TEST(Collision, FirstTouchIsOneContactUntilTheyPartAndTouchAgain) {
  for (bool kinematic : {false, true}) {
    SCOPED_TRACE(kinematic ? "fighter with a kinematic body" : "fighter moved by its transform");
    Headless h;
    ExitPointScene s = BuildExitPoint(h, kinematic);
    s.mover->velocity = {2.f, 0.f, 0.f};  // reaches the box face (x 1.5) after 1.2 m
    StepPhysics(h, 40);                   // ends 0.4 m deep in it, then stays
    s.mover->velocity = Vec3(0.f);
    StepPhysics(h, 50);
    EXPECT_THAT(Lines(*s.journal),
                ElementsAre("ExitPoint Collision Fighter", "Fighter Collision ExitPoint"));

    // Away, and back in.
    s.mover->velocity = {-4.f, 0.f, 0.f};
    StepPhysics(h, 20);
    s.journal->clear();
    s.mover->velocity = {4.f, 0.f, 0.f};
    StepPhysics(h, 20);
    EXPECT_THAT(Lines(*s.journal),
                ElementsAre("ExitPoint Collision Fighter", "Fighter Collision ExitPoint"));
  }
}

TEST(Collision, ContactDescribesTheOtherSide) {
  Headless h;
  ExitPointScene s = BuildExitPoint(h);
  s.mover->velocity = {2.f, 0.f, 0.f};
  StepPhysics(h, 40);
  ASSERT_EQ(s.exitProbe->collisions.size(), 1u);
  ASSERT_EQ(s.fighterProbe->collisions.size(), 1u);
  const Collision& atExit = s.exitProbe->collisions[0];
  const Collision& atFighter = s.fighterProbe->collisions[0];

  EXPECT_EQ(atExit.gameObject, s.fighter);
  EXPECT_EQ(atExit.collider, s.fighter->GetComponent<Collider>());
  EXPECT_EQ(atExit.rigidbody, nullptr);
  EXPECT_EQ(atFighter.gameObject, s.exitPoint);
  // Normals point from the other side towards the receiver.
  EXPECT_NEAR(atExit.normal.x, 1.f, 1e-3f);
  EXPECT_NEAR(atFighter.normal.x, -1.f, 1e-3f);
  // The point lies on the box's near face, at the fighter's height.
  EXPECT_NEAR(atExit.point.x, 1.5f, 0.05f);
  EXPECT_NEAR(atExit.point.y, 0.f, 0.6f);
  EXPECT_LE(atExit.separation, 0.f);
  // The fighter came at the box at 2 m/s.
  EXPECT_NEAR(atExit.relativeVelocity.x, 2.f, 1e-3f);
  EXPECT_NEAR(atFighter.relativeVelocity.x, -2.f, 1e-3f);
}

TEST(Collision, DynamicBodyLandingOnTheFloorTouchesOnce) {
  for (bool sphere : {false, true}) {
    SCOPED_TRACE(sphere ? "ball" : "crate");
    Headless h;
    auto journal = std::make_shared<ContactJournal>();
    GameObject* chair = nullptr;
    Probe* floorProbe = nullptr;
    h.LoadScene("S", [&](Engine& e) {
      GameObject* floor = Spawn(e, "Floor", {0.f, -0.5f, 0.f});
      AddBox(floor, {10.f, 1.f, 10.f});
      floorProbe = floor->AddComponent<Probe>(journal);
      chair = Spawn(e, "Chair", {0.f, 2.f, 0.f});
      if (sphere)
        AddSphere(chair, 0.25f);
      else
        AddBox(chair, Vec3(0.5f));
      AddBody(chair);
      chair->AddComponent<Probe>(journal);
    });
    StepPhysics(h, 150);  // falls for about 0.6 s, then rests on the floor
    EXPECT_THAT(Lines(*journal), ElementsAre("Floor Collision Chair", "Chair Collision Floor"));
    EXPECT_NEAR(chair->transform().position().y, 0.25f, 0.03f);
    ASSERT_EQ(floorProbe->collisions.size(), 1u);
    EXPECT_NE(floorProbe->collisions[0].rigidbody, nullptr);
    EXPECT_LT(floorProbe->collisions[0].relativeVelocity.y, -5.f);  // it came down hard
  }
}

TEST(Collision, SolidsThatMeetAtRestAreSilent) {
  Headless h;
  auto journal = std::make_shared<ContactJournal>();
  GameObject* post = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    AddBox(Spawn(e, "Apron", Vec3(0.f)), Vec3(2.f))->gameObject().AddComponent<Probe>(journal);
    post = Spawn(e, "Post", {0.5f, 0.f, 0.f});
    AddBox(post, Vec3(1.f));
    post->AddComponent<Probe>(journal);
  });
  StepPhysics(h, 10);
  // Moving while still overlapping is not a new touch.
  post->transform().SetPosition({0.6f, 0.f, 0.f});
  StepPhysics(h, 10);
  EXPECT_THAT(*journal, IsEmpty());
}

}  // namespace
}  // namespace gp::test

// The sync skips a collider whose transform chain did not move; whatever moves it (its own
// pose, any ancestor's, a new parent, its centre, a body joining or leaving above it) must
// still reach the world before the next step or cast.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace gp::test {
namespace {

// Grand, parent and child are nested and only the child carries a collider, so a change two levels
// up has to travel down to it. Elsewhere is a separate root to move the child to.
struct Chain {
  GameObject* grand = nullptr;
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
  GameObject* elsewhere = nullptr;
  BoxCollider* box = nullptr;
};

Chain Build(Headless& h) {
  Chain c;
  h.LoadScene("Chain", [&](Engine& e) {
    c.grand = Spawn(e, "Grand", Vec3(0.f));
    c.parent = Spawn(e, "Parent", Vec3(0.f), c.grand);
    c.child = Spawn(e, "Child", Vec3(0.f), c.parent);
    c.elsewhere = Spawn(e, "Elsewhere", Vec3(20.f, 0.f, 0.f));
    c.box = AddBox(c.child, Vec3(0.5f));
  });
  return c;
}

// Asks the world, not the transform, so it shows where the collider was last synced. Comparing
// pointers keeps any other collider at that spot from counting.
bool FoundAt(Headless& h, const Vec3& at, Collider* expected) {
  for (Collider* c : World(h).OverlapSphere(at, 0.1f, true))
    if (c == expected) return true;
  return false;
}

// Each destination is at least 2 m from the origin, well beyond the box and the 0.1 m probe, so
// the old and new places cannot both match by overlap.
TEST(PhysicsSync, EveryWayOfMovingAColliderReachesTheWorld) {
  struct Case {
    const char* what;
    std::function<void(Chain&)> move;
    Vec3 now;
  };
  const std::vector<Case> cases = {
      {"its own position",
       [](Chain& c) {
         c.child->transform().SetLocalPosition({3, 0, 0});
       },
       {3, 0, 0}},
      {"its grandparent's position",
       [](Chain& c) {
         c.grand->transform().SetPosition({0, 4, 0});
       },
       {0, 4, 0}},
      {"its parent's rotation",
       [](Chain& c) {
         // The child is offset first, since turning the parent around a child at its own origin
         // would move nothing. A quarter turn about z then takes (2, 0, 0) to (0, 2, 0).
         c.child->transform().SetLocalPosition({2, 0, 0});
         c.parent->transform().SetLocalEulerAngles({0, 0, 90});
       },
       {0, 2, 0}},
      {"its parent's scale",
       [](Chain& c) {
         // The same offset gives the scale something to act on: 1 m becomes 5 m. The box grows
         // too, to a half size of 1.25, and still stays clear of the origin.
         c.child->transform().SetLocalPosition({1, 0, 0});
         c.parent->transform().SetLocalScale(Vec3(5.f));
       },
       {5, 0, 0}},
      {"a new parent",
       [](Chain& c) { c.child->transform().SetParent(&c.elsewhere->transform(), false); },
       {20, 0, 0}},
      {"its centre",
       [](Chain& c) {
         c.box->SetCenter({0, 0, 6});
       },
       {0, 0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless h;
    Chain chain = Build(h);
    StepPhysics(h, 3);  // synced and then left alone: the skip is in force
    ASSERT_TRUE(FoundAt(h, Vec3(0.f), chain.box));
    c.move(chain);
    // Asked before any step, so the query itself has to bring the collider up to date.
    EXPECT_TRUE(FoundAt(h, c.now, chain.box)) << "the cast sees the new place";
    EXPECT_FALSE(FoundAt(h, Vec3(0.f), chain.box)) << "and not the old one";
    StepPhysics(h, 2);
    EXPECT_TRUE(FoundAt(h, c.now, chain.box)) << "steps keep it there";
  }
}

// No transform changes in this test. Only the owner of the collider does, so a sync that looked at
// poses alone would keep reporting the old body.
TEST(PhysicsSync, ABodyJoiningOrLeavingAboveAnUnmovedColliderTakesItIn) {
  Headless h;
  Chain chain = Build(h);
  StepPhysics(h, 3);
  RaycastHit hit;
  ASSERT_TRUE(World(h).Raycast({0, 5, 0}, {0, -1, 0}, 10.f, &hit));
  EXPECT_EQ(hit.rigidbody, nullptr);

  // Kinematic and without gravity, so the chain stays put and the same downward ray keeps hitting
  // the box.
  Rigidbody* body = AddBody(chain.grand, /*kinematic=*/true, /*gravity=*/false);
  StepPhysics(h, 1);
  ASSERT_TRUE(World(h).Raycast({0, 5, 0}, {0, -1, 0}, 10.f, &hit));
  EXPECT_EQ(hit.collider, chain.box);
  EXPECT_EQ(hit.rigidbody, body) << "the unmoved collider now belongs to the body";

  // Disabling the component is enough to release the collider; the body is not destroyed.
  body->SetEnabled(false);
  StepPhysics(h, 1);
  ASSERT_TRUE(World(h).Raycast({0, 5, 0}, {0, -1, 0}, 10.f, &hit));
  EXPECT_EQ(hit.rigidbody, nullptr) << "and stands alone again once the body is off";
}

TEST(PhysicsSync, AColliderLeftAloneForManyStepsStaysWhereItIs) {
  Headless h;
  Chain chain = Build(h);
  chain.grand->transform().SetPosition({1, 1, 1});
  // A long run of steps with nothing moving must neither lose the collider nor bring back its
  // earlier place at the origin.
  StepPhysics(h, 200);
  EXPECT_TRUE(FoundAt(h, Vec3(1.f), chain.box));
  EXPECT_FALSE(FoundAt(h, Vec3(0.f), chain.box));
}

}  // namespace
}  // namespace gp::test

/*
 * Pins down the rotation convention and the arithmetic between parent and child transforms. Euler
 * angles and Slerp are checked first as plain functions; the later tests build a parent and a
 * child straight in an Engine and run no frames, since a world or local value can be read as soon
 * as it is set. Vectors are compared by component within a tolerance, and rotations mostly by the
 * angle between them, because different numbers can describe the same rotation.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/headless.h"

namespace gp::test {
namespace {

// The tolerance leaves room for float rounding; what names the failed check, since several calls
// share these lines.
void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(Transform, EulerRoundTripsAndAxesFollowTheConvention) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
    Vec3 right;
  };
  // Unrotated, forward is +Z and right is +X. A yaw of 90 takes forward to +X, and a pitch of 90
  // takes it to -Y.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},  // yaw right
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}},  // pitch down
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}},   // roll
      {{30, 45, 10}, {}, {}},
  };
  for (const auto& c : cases) {
    const Quat q = Euler(c.euler);
    const Vec3 back = EulerAngles(q);
    // One rotation can be written with different angles, so the rebuilt rotation is compared and
    // not the three numbers.
    EXPECT_LT(Angle(Euler(back), q), 0.01f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    // The last case leaves its axes at zero, which limits it to the round trip.
    if (glm::length(c.forward) > 0) {
      ExpectNear(q * kForward, c.forward, "forward");
      ExpectNear(q * kRight, c.right, "right");
    }
  }
  ExpectNear(EulerAngles(Euler(0, -90, 0)), {0, 270, 0}, "wraps into [0,360)");
}

TEST(Transform, SlerpTakesTheShorterWayAndClampsItsFraction) {
  struct Case {
    const char* what;
    Quat from;
    Quat to;
    float t;
    float yaw;  // degrees of the result about +Y
  };
  // From 170 to 190 is 20 degrees through 180, with its middle at 180; the long way round would be
  // 340 degrees with its middle at 0.
  const Quat yaw170 = Euler(0, 170, 0);
  const std::vector<Case> cases = {
      {"start", Euler(0, 10, 0), Euler(0, 90, 0), 0.f, 10.f},
      {"end", Euler(0, 10, 0), Euler(0, 90, 0), 1.f, 90.f},
      {"middle", Euler(0, 10, 0), Euler(0, 90, 0), 0.5f, 50.f},
      {"a fraction past the end is the end", Euler(0, 10, 0), Euler(0, 90, 0), 3.f, 90.f},
      {"a negative fraction is the start", Euler(0, 10, 0), Euler(0, 90, 0), -1.f, 10.f},
      // -q is the same rotation as q: the way round is the shorter one either way.
      {"through 180 rather than back through 0", yaw170, Euler(0, 190, 0), 0.5f, 180.f},
      {"the same with the target negated", yaw170, -Euler(0, 190, 0), 0.5f, 180.f},
      // Rotations this close interpolate linearly rather than divide by a vanishing sine.
      {"nearly equal", Euler(0, 20, 0), Euler(0, 20.001f, 0), 0.5f, 20.0005f},
  };
  for (const auto& c : cases) {
    const Quat q = Slerp(c.from, c.to, c.t);
    // A result that was not of unit length would no longer be a pure rotation.
    EXPECT_NEAR(glm::length(q), 1.f, 1e-5f) << c.what;
    EXPECT_LT(Angle(q, Euler(0, c.yaw, 0)), 0.01f) << c.what;
  }
}

TEST(Transform, WorldAndLocalThroughParents) {
  Engine e;
  GameObject* parent = e.CreateObject("P");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetRotation(Euler(0, 90, 0));
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = e.CreateObject("C", parent);
  // Scale applies first, then rotation, then position: (0,0,1) becomes (0,0,2), turns to (2,0,0)
  // and ends at (12,0,0).
  child->transform().SetLocalPosition({0, 0, 1});
  // Local +Z of a parent turned 90° right is world +X, scaled by 2.
  ExpectNear(child->transform().position(), {12, 0, 0}, "position");
  ExpectNear(child->transform().forward(), {1, 0, 0}, "forward");
  ExpectNear(child->transform().lossyScale(), {2, 2, 2}, "scale");

  child->transform().SetPosition({10, 4, 0});
  // The same steps undone: subtracting the parent's position leaves (0,4,0), the yaw does not
  // affect it, and halving gives (0,2,0).
  ExpectNear(child->transform().localPosition(), {0, 2, 0}, "inverse");
  ExpectNear(parent->transform().InverseTransformPoint({10, 4, 0}), {0, 2, 0}, "inverse point");
  ExpectNear(parent->transform().TransformDirection({0, 0, 1}), {1, 0, 0},
             "direction ignores scale");
  ExpectNear(parent->transform().TransformVector({0, 0, 1}), {2, 0, 0}, "vector keeps scale");
  ExpectNear(parent->transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1},
             "inverse direction");

  // Re-parenting keeps the world pose by default, or the local one on request.
  child->transform().SetParent(nullptr);
  ExpectNear(child->transform().position(), {10, 4, 0}, "kept world");
  // Without a parent, the child has to carry the scale of 2 itself to keep its world size.
  ExpectNear(child->transform().lossyScale(), {2, 2, 2}, "kept scale");
  child->transform().SetParent(&parent->transform(), false);
  // The same numbers are now read in the parent's space, so the child's world position moves to
  // (10,8,-20).
  ExpectNear(child->transform().localPosition(), {10, 4, 0}, "kept local");
}

TEST(Transform, LookAtAndParentingGuards) {
  Engine e;
  GameObject* a = e.CreateObject("A");
  a->transform().SetPosition({0, 1, 0});
  a->transform().LookAt(Vec3{3, 1, 3});
  ExpectNear(a->transform().forward(), glm::normalize(Vec3{1, 0, 1}), "look");
  ExpectNear(a->transform().up(), {0, 1, 0}, "upright");
  const Quat before = a->transform().rotation();
  a->transform().LookAt(Vec3{0, 1, 0});  // at itself: no change, no NaN
  EXPECT_LT(Angle(before, a->transform().rotation()), 1e-3f);

  GameObject* b = e.CreateObject("B", a);
  a->transform().SetParent(&b->transform());  // a cycle: refused
  // Accepting the move would have made a loop without a root; both links stay as they were.
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_EQ(b->transform().parent(), &a->transform());
  // A child index out of range gives null, as does a path with a missing part.
  EXPECT_EQ(a->transform().GetChild(3), nullptr);
  EXPECT_EQ(a->transform().Find("B"), &b->transform());
  EXPECT_EQ(a->transform().Find("B/Nope"), nullptr);
}

}  // namespace
}  // namespace gp::test

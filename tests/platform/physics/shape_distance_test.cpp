/*
 * Checks ShapeDistance on pairs of boxes, spheres and capsules whose gap can be worked out by
 * hand. The small builders fill in a ShapeDesc, Placed adds a pose, and a single loop measures
 * each pair in both orders. A positive result is a gap and a negative one an overlap.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "platform/physics/shape_distance.h"

namespace gp {
namespace {

ShapeDesc Box(Vec3 half) {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.halfExtents = half;
  return d;
}
ShapeDesc Sphere(float r) {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.radius = r;
  return d;
}
// halfHeight measures the core segment without its round ends. With radius 0.5 and halfHeight 1
// the tip is at 1.5, which leaves a gap of 1 to a sphere of radius 0.5 at height 3.
ShapeDesc Capsule(float r, float halfHeight, int axis) {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.radius = r;
  d.halfHeight = halfHeight;
  d.axis = axis;
  return d;
}

// The defaults put a shape at the origin without rotation, so a case spells out only what differs.
struct Placed {
  ShapeDesc shape;
  Vec3 at{0.f};
  Quat rotation = kIdentity;
};

// Once a sphere's centre or a capsule's core is inside a box, the expected depth is just the
// radius: the sphere of radius 0.5 within the large box gives -0.5, not the way out to the nearest
// face.
TEST(ShapeDistance, MeasuresTheGapBetweenShapes) {
  const Vec3 diagonal = Normalized({1.f, 1.f, 1.f});
  const Vec3 across = Normalized({0.f, -1.f, 1.f});  // perpendicular to both x and the diagonal
  // Turns the second rod's long z axis onto the diagonal. Moving it along the common perpendicular
  // then makes the offset equal to the distance between the two rods' axes.
  const Quat alongDiagonal = LookRotation(diagonal, kUp);
  struct Case {
    const char* name;
    Placed a, b;
    float expected;
    float tolerance;  // negative: only the sign of the gap is known
  };
  const std::vector<Case> cases = {
      {"spheres apart", {Sphere(1.f)}, {Sphere(1.f), {3.f, 0.f, 0.f}}, 1.f, 1e-5f},
      {"spheres overlapping", {Sphere(1.f)}, {Sphere(1.f), {0.f, 1.5f, 0.f}}, -0.5f, 1e-5f},
      {"sphere beside a box", {Box(Vec3(0.5f))}, {Sphere(0.5f), {2.f, 0.f, 0.f}}, 1.f, 1e-5f},
      {"sphere off a box corner",
       {Box(Vec3(0.5f))},
       {Sphere(0.5f), {1.5f, 1.5f, 1.5f}},
       std::sqrt(3.f) - 0.5f,
       1e-5f},
      {"sphere beside a turned box",
       {Box(Vec3(0.5f)), Vec3(0.f), Euler(0.f, 45.f, 0.f)},
       {Sphere(0.5f), {2.f, 0.f, 0.f}},
       2.f - std::sqrt(0.5f) - 0.5f,
       1e-4f},
      {"sphere inside a box", {Box(Vec3(2.f))}, {Sphere(0.5f), {0.5f, 0.f, 0.f}}, -0.5f, 1e-5f},
      {"capsule over a box",
       {Box(Vec3(0.5f))},
       {Capsule(0.25f, 2.f, 0), {0.f, 1.5f, 0.f}},
       0.75f,
       1e-4f},
      {"capsule end near a box",
       {Box(Vec3(0.5f))},
       {Capsule(0.25f, 1.f, 0), {2.f, 0.f, 0.f}},
       0.25f,
       1e-4f},
      {"capsule through a box",
       {Box(Vec3(0.5f))},
       {Capsule(0.25f, 2.f, 2), Vec3(0.f)},
       -0.25f,
       1e-5f},
      {"capsules side by side",
       {Capsule(0.25f, 1.f, 1)},
       {Capsule(0.25f, 1.f, 1), {1.f, 0.f, 0.f}},
       0.5f,
       1e-5f},
      {"capsules crossing", {Capsule(0.25f, 1.f, 0)}, {Capsule(0.25f, 1.f, 2)}, -0.5f, 1e-5f},
      {"capsule tip to sphere",
       {Capsule(0.5f, 1.f, 1)},
       {Sphere(0.5f), {0.f, 3.f, 0.f}},
       1.f,
       1e-5f},
      {"boxes apart", {Box(Vec3(0.5f))}, {Box(Vec3(0.5f)), {2.f, 0.f, 0.f}}, 1.f, 1e-5f},
      {"box and a box turned on edge",
       {Box(Vec3(0.5f))},
       {Box(Vec3(0.5f)), {2.f, 0.f, 0.f}, Euler(0.f, 0.f, 45.f)},
       2.f - 0.5f - std::sqrt(0.5f),
       1e-4f},
      {"boxes overlapping", {Box(Vec3(0.5f))}, {Box(Vec3(0.5f)), {0.8f, 0.f, 0.f}}, -0.2f, 1e-5f},
      // Two skew rods: no face of either separates them, only their two long edges' cross axis.
      {"skew rods apart",
       {Box({2.f, 0.1f, 0.1f})},
       {Box({0.1f, 0.1f, 2.f}), across * 0.5f, alongDiagonal},
       0.2f,
       -1.f},
      {"skew rods touching",
       {Box({2.f, 0.1f, 0.1f})},
       {Box({0.1f, 0.1f, 2.f}), across * 0.1f, alongDiagonal},
       0.f,
       -1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float ab =
        ShapeDistance(c.a.shape, c.a.at, c.a.rotation, c.b.shape, c.b.at, c.b.rotation);
    const float ba =
        ShapeDistance(c.b.shape, c.b.at, c.b.rotation, c.a.shape, c.a.at, c.a.rotation);
    // Swapping the two shapes must not change the answer, whichever kind comes first.
    EXPECT_NEAR(ab, ba, 1e-5f);
    if (c.tolerance >= 0.f) {
      EXPECT_NEAR(ab, c.expected, c.tolerance);
    } else if (c.expected > 0.f) {
      // Here the expected value is a lower bound. Along the common perpendicular the rods'
      // thicknesses take up about 0.14 each, leaving roughly 0.22 of the 0.5 between the axes.
      EXPECT_GT(ab, c.expected);
      EXPECT_LE(ab, 0.5f);  // never more than the true gap between the rods' axes
    } else {
      EXPECT_LE(ab, 0.f);
    }
  }
}

}  // namespace
}  // namespace gp

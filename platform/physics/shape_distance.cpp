/*
 * Measures how far apart two posed shapes are, with negative results for overlap. Each shape
 * becomes a Solid in world space, and the pair of kinds picks the method: separating axes for two
 * boxes, a segment against a box, or two segments. Spheres and capsules are measured from their
 * core segment, and their radii are subtracted at the end.
 */
#include "platform/physics/shape_distance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gp {

namespace {

// Spheres are capsules whose segment has no length.
struct Solid {
  ShapeKind kind;
  Vec3 center;
  glm::mat3 axes;  // columns: the shape's local x, y, z in world space
  Vec3 half;       // box
  float radius;    // sphere, capsule
  Vec3 p0, p1;     // sphere, capsule: the core segment
};

Solid MakeSolid(const ShapeDesc& d, const Vec3& position, const Quat& rotation) {
  // mat3_cast expects a unit quaternion; another length would scale the axes and distort every
  // distance.
  Solid s{d.kind, position, glm::mat3_cast(rotation), d.halfExtents, d.radius, position, position};
  if (d.kind == ShapeKind::Capsule) {
    // halfHeight covers the core segment only, without the round caps: halfHeight 0.5 with radius
    // 0.3 gives a capsule 1.6 long.
    const Vec3 along = s.axes[d.axis] * d.halfHeight;
    s.p0 = position - along;
    s.p1 = position + along;
  }
  return s;
}

// Closest points of segments p1q1 and p2q2 (after Ericson, Real-Time Collision Detection 5.1.9).
float SegmentSegmentDistance(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2) {
  constexpr float eps = 1e-12f;
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.f, t = 0.f;
  // Two points: returning here avoids dividing by a zero squared length below.
  if (a <= eps && e <= eps) return glm::length(r);
  if (a <= eps) {
    t = Clamp(f / e, 0.f, 1.f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= eps) {
      s = Clamp(-c / a, 0.f, 1.f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments make denom vanish, so s starts at 0 and the clamping of t corrects it
      // where needed. Crossing example: (0,0,0)-(2,0,0) and (1,1,-1)-(1,1,1) give s = 8/16 and t =
      // 2/4, so the distance is 1.
      s = denom > eps ? Clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      // s was chosen for the unclamped t, so once t is pinned to an end, s must be solved again
      // for that end point.
      if (t < 0.f) {
        t = 0.f;
        s = Clamp(-c / a, 0.f, 1.f);
      } else if (t > 1.f) {
        t = 1.f;
        s = Clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  return glm::length((p1 + d1 * s) - (p2 + d2 * t));
}

float PointBoxDistance(const Vec3& local, const Vec3& half) {
  // Axes on which the point lies within the box count as 0, so a point inside gives 0, not a
  // depth. For local (3,1,0) and half (1,2,1) only x remains, giving 2.
  const Vec3 outside = glm::max(glm::abs(local) - half, Vec3(0.f));
  return glm::length(outside);
}

// The distance from a point of the segment to the box is convex along the segment, so a golden
// section search finds its least value.
float SegmentBoxDistance(const Vec3& p0, const Vec3& p1, const Solid& box) {
  const glm::mat3 toLocal = glm::transpose(box.axes);
  const Vec3 a = toLocal * (p0 - box.center), b = toLocal * (p1 - box.center);
  auto at = [&](float t) { return PointBoxDistance(a + (b - a) * t, box.half); };
  // The search probes only interior points, so the ends are measured separately.
  float best = std::min(at(0.f), at(1.f));
  if (best == 0.f || glm::dot(b - a, b - a) < 1e-12f) return best;
  constexpr float ratio = 0.61803398875f;
  float lo = 0.f, hi = 1.f;
  float x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo);
  float f1 = at(x1), f2 = at(x2);
  // Each pass keeps 0.618 of the interval and reuses one probe, so 28 passes narrow it to about a
  // millionth of the segment. A probe at 0 ends the search, as no distance is lower.
  for (int i = 0; i < 28 && f1 > 0.f && f2 > 0.f; ++i) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - ratio * (hi - lo);
      f1 = at(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + ratio * (hi - lo);
      f2 = at(x2);
    }
  }
  return std::min({best, f1, f2});
}

// Separating axes: the 3 + 3 face normals and the 9 edge cross products.
float BoxBoxSeparation(const Solid& a, const Solid& b) {
  const Vec3 d = b.center - a.center;
  float gap = -std::numeric_limits<float>::infinity();
  auto test = [&](const Vec3& axis) {
    const float ra = a.half.x * std::fabs(glm::dot(a.axes[0], axis)) +
                     a.half.y * std::fabs(glm::dot(a.axes[1], axis)) +
                     a.half.z * std::fabs(glm::dot(a.axes[2], axis));
    const float rb = b.half.x * std::fabs(glm::dot(b.axes[0], axis)) +
                     b.half.y * std::fabs(glm::dot(b.axes[1], axis)) +
                     b.half.z * std::fabs(glm::dot(b.axes[2], axis));
    // The largest value over the axes wins, since one positive gap proves the boxes apart. Boxes
    // of half size 1 with centres 3 apart on x give 3 - 1 - 1 = 1 there and -2 on y, so 1.
    gap = std::max(gap, std::fabs(glm::dot(d, axis)) - ra - rb);
  };
  for (int i = 0; i < 3; ++i) {
    test(a.axes[i]);
    test(b.axes[i]);
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const Vec3 cross = glm::cross(a.axes[i], b.axes[j]);
      // Dividing by the length keeps the projections in metres, comparable with those on the face
      // normals.
      const float len = glm::length(cross);
      if (len > 1e-5f) test(cross / len);  // parallel edges add nothing the faces missed
    }
  return gap;
}

}  // namespace

float ShapeDistance(const ShapeDesc& da, const Vec3& positionA, const Quat& rotationA,
                    const ShapeDesc& db, const Vec3& positionB, const Quat& rotationB) {
  const Solid a = MakeSolid(da, positionA, rotationA);
  const Solid b = MakeSolid(db, positionB, rotationB);
  const bool boxA = a.kind == ShapeKind::Box, boxB = b.kind == ShapeKind::Box;
  if (boxA && boxB) return BoxBoxSeparation(a, b);
  // The segment distance stops at 0 inside the box, so this result never falls below minus the
  // radius.
  if (boxA) return SegmentBoxDistance(b.p0, b.p1, a) - b.radius;
  if (boxB) return SegmentBoxDistance(a.p0, a.p1, b) - a.radius;
  return SegmentSegmentDistance(a.p0, a.p1, b.p0, b.p1) - a.radius - b.radius;
}

}  // namespace gp

#pragma once
// Distances between collider shapes in world space, for trigger volumes: they only need to know
// whether two shapes overlap (and, for leaving, how far apart they are), never the contact
// detail the solver needs.
#include "platform/physics/collider.h"

namespace gp {

/// The gap between two shapes (m): positive when apart, zero or less when they overlap. Apart,
/// two boxes report the largest gap along a separating axis, a lower bound of the true one;
/// overlapping shapes report zero or the depth along such an axis.
float ShapeDistance(const ShapeDesc& a, const Vec3& positionA, const Quat& rotationA,
                    const ShapeDesc& b, const Vec3& positionB, const Quat& rotationB);

}  // namespace gp

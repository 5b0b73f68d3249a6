#pragma once
#include "platform/physics/collider.h"

namespace gp {

/// A capsule along `direction` (0 x, 1 y, 2 z) of total `height` including both caps. A height
/// below twice the radius gives a sphere.
class CapsuleCollider : public Collider {
  GP_COMPONENT(CapsuleCollider)

 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  /// Only 0, 1 and 2 are axes; anything else is refused with a warning.
  void SetDirection(int axis);

  ShapeDesc WorldShape(const Vec3& lossyScale) const override;
  static void Reflect(ClassInfo& c);

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};

}  // namespace gp

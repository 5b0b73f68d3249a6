#pragma once
#include "platform/physics/collider.h"

namespace gp {

/// A sphere of `radius` around `center`; a non-uniform scale takes its largest axis.
class SphereCollider : public Collider {
  GP_COMPONENT(SphereCollider)

 public:
  float radius() const { return radius_; }
  void SetRadius(float r);

  ShapeDesc WorldShape(const Vec3& lossyScale) const override;
  static void Reflect(ClassInfo& c);

 private:
  float radius_ = 0.5f;
};

}  // namespace gp

#pragma once
#include "platform/physics/collider.h"

namespace gp {

/// A box of `size` (full edge lengths, object units) around `center`.
class BoxCollider : public Collider {
  GP_COMPONENT(BoxCollider)

 public:
  Vec3 size() const { return size_; }
  /// Negative edges are taken as positive; non-finite ones are refused with a warning.
  void SetSize(const Vec3& s);

  ShapeDesc WorldShape(const Vec3& lossyScale) const override;
  static void Reflect(ClassInfo& c);

 private:
  Vec3 size_{1.f};
};

}  // namespace gp

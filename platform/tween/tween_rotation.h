#pragma once
#include "platform/tween/value_tween.h"

namespace gp {

/// Turns its object (local rotation) between two sets of Euler angles in degrees. Each angle is
/// interpolated on its own, so `from` 0 and `to` 360 make a full spin rather than standing
/// still. A `from` taken from the object (Begin, SetTarget) uses the equivalent of each angle
/// nearest to the target, so those turns go the short way round on each axis.
class TweenRotation : public ValueTween<TweenRotation, Vec3> {
  GP_COMPONENT(TweenRotation)

  static void Reflect(ClassInfo& c);

 protected:
  Vec3 Read() const override;
  Vec3 ReadTowards(const Vec3& target) const override;
  void Write(const Vec3& value) override;
};

}  // namespace gp

#include "platform/tween/tween_rotation.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace gp {

Vec3 TweenRotation::Read() const {
  return transform().localEulerAngles();
}

Vec3 TweenRotation::ReadTowards(const Vec3& target) const {
  // The transform reports angles in 0..360; a camera at -0.4 degrees reads 359.6, and tweening
  // that to -0.4 literally would swing it all the way round.
  Vec3 v = Read();
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(target[i])) continue;
    float diff = std::remainder(v[i] - target[i], 360.f);
    v[i] = target[i] + diff;
  }
  return v;
}

void TweenRotation::Write(const Vec3& value) {
  transform().SetLocalEulerAngles(value);
}

void TweenRotation::Reflect(ClassInfo& c) {
  ReflectValues(c);
}

}  // namespace gp

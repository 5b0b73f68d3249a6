/*
 * Reads and writes the object's position, testing `worldSpace` on each call, so switching it
 * mid-tween reinterprets `from` and `to` in the other space.
 */
#include "platform/tween/tween_position.h"

#include <nlohmann/json.hpp>

namespace gp {

Vec3 TweenPosition::Read() const {
  return worldSpace ? transform().position() : transform().localPosition();
}

void TweenPosition::Write(const Vec3& value) {
  if (worldSpace)
    transform().SetPosition(value);
  else
    transform().SetLocalPosition(value);
}

void TweenPosition::Reflect(ClassInfo& c) {
  ReflectValues(c);
  c.Field("worldSpace", &TweenPosition::worldSpace);
}

}  // namespace gp

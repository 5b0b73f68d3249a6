#pragma once
#include "platform/tween/value_tween.h"

namespace gp {

/// Moves its object between two positions, local to the parent unless `worldSpace`.
class TweenPosition : public ValueTween<TweenPosition, Vec3> {
  GP_COMPONENT(TweenPosition)

  bool worldSpace = false;

  static void Reflect(ClassInfo& c);

 protected:
  Vec3 Read() const override;
  void Write(const Vec3& value) override;
};

}  // namespace gp

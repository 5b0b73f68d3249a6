#pragma once
#include "platform/tween/value_tween.h"

namespace gp {

/// Scales its object (local scale) between two sizes.
class TweenScale : public ValueTween<TweenScale, Vec3> {
  GP_COMPONENT(TweenScale)

  TweenScale() {
    from = Vec3{1.f};
    to = Vec3{1.f};
  }

  static void Reflect(ClassInfo& c);

 protected:
  Vec3 Read() const override { return transform().localScale(); }
  void Write(const Vec3& value) override { transform().SetLocalScale(value); }
};

}  // namespace gp

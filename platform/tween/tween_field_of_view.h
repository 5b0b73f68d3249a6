#pragma once
#include "platform/render/camera.h"
#include "platform/tween/value_tween.h"

namespace gp {

/// Zooms the Camera on its object between two vertical fields of view, in degrees. Without a
/// camera it warns once per start and moves nothing.
class TweenFieldOfView : public ValueTween<TweenFieldOfView, float> {
  GP_COMPONENT(TweenFieldOfView)

  TweenFieldOfView() {
    from = 60.f;
    to = 60.f;
  }

  void OnEnable() override;
  static void Reflect(ClassInfo& c);

 protected:
  float Read() const override;
  void Write(const float& value) override;

 private:
  bool warnedNoCamera_ = false;
};

}  // namespace gp

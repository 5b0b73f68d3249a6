#pragma once
// A picture on a canvas: a sprite by name, its colour and how much of it is filled.
#include <string>

#include "platform/ui/graphic.h"

namespace gp {

class Image : public Graphic {
  GP_COMPONENT(Image)

  std::string sprite;

  float fillAmount() const { return fillAmount_; }
  /// Clamped to [0, 1]; NaN is refused with a warning.
  void SetFillAmount(float amount);

  static void Reflect(ClassInfo& c);

 private:
  float fillAmount_ = 1.f;
};

}  // namespace gp

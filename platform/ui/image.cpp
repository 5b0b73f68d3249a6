/*
 * Stores an image's fill amount within 0..1 and exposes its sprite, fill and colour through
 * reflection.
 */
#include "platform/ui/image.h"

#include <cmath>

#include "platform/engine/log.h"

namespace gp {

void Image::SetFillAmount(float amount) {
  if (std::isnan(amount)) {
    spdlog::warn("Image '{}': fill amount is not a number; kept at {}", name(), fillAmount_);
    return;
  }
  // 1.5 is stored as 1, -0.2 as 0.
  fillAmount_ = Clamp01(amount);
}

void Image::Reflect(ClassInfo& c) {
  c.Field("sprite", &Image::sprite)
      .Computed<Image>("fillAmount", [](const Image& i) { return i.fillAmount(); })
      .Computed<Image>("color", [](const Image& i) { return ColorOf(i); });
}

}  // namespace gp

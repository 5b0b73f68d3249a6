/*
 * Limits an image's fill amount to 0..1 and exposes image and text fields for reflection, with the
 * colour as a list of four floats.
 */
#include "platform/ui/graphic.h"

#include <cmath>

namespace gp {

namespace {
std::vector<float> ColorOf(const Graphic& g) {
  return {g.color.r, g.color.g, g.color.b, g.color.a};
}
}  // namespace

void Image::SetFillAmount(float amount) {
  // Tested before clamping, so a NaN leaves the previous fill amount in place.
  if (std::isnan(amount)) {
    spdlog::warn("Image '{}': fill amount is not a number; kept at {}", name(), fillAmount_);
    return;
  }
  fillAmount_ = Clamp01(amount);
}

void Image::Reflect(ClassInfo& c) {
  c.Field("sprite", &Image::sprite)
      .Computed<Image>("fillAmount", [](const Image& i) { return i.fillAmount(); })
      .Computed<Image>("color", [](const Image& i) { return ColorOf(i); });
}

void Text::Reflect(ClassInfo& c) {
  c.Field("text", &Text::text);
}

}  // namespace gp

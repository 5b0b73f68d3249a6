/*
 * Keeps one brightness value that hits raise and Update lowers, copying it to the drawing after
 * either change.
 */
#include "match/hit_flash.h"

#include <algorithm>
#include <cmath>

#include "platform/render/drawing.h"

namespace grapplore {

void HitFlash::Reflect(gp::ClassInfo& c) {
  c.Method("Flash", &HitFlash::Flash).Field("intensity", &HitFlash::intensity);
}

float HitFlash::StrengthFor(float healthLost) {
  if (!std::isfinite(healthLost) || healthLost <= 0.f) return 0.f;
  // Losing 5 health gives 0.45 + 0.25 = 0.7; from 11 lost the result stays at 1.
  return std::clamp(0.45f + healthLost / 20.f, 0.45f, 1.f);
}

void HitFlash::Flash(float strength) {
  if (!std::isfinite(strength)) return;
  intensity = std::max(intensity, std::clamp(strength, 0.f, 1.f));
  Show();
}

void HitFlash::Update() {
  if (intensity <= 0.f) return;
  // The floor keeps a zero fade time from dividing by zero.
  const float fade = std::max(fadeSeconds, 1e-3f);
  intensity = std::max(0.f, intensity - Time().deltaTime() / fade);
  Show();
}

void HitFlash::Show() {
  if (auto* d = GetComponent<gp::Drawing>()) d->flash = intensity;
}

}  // namespace grapplore

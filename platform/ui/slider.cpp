/*
 * Turns values set by code and pointer positions into the slider's value. A pointer position
 * becomes a fraction of the rectangle, then a value between the limits, and both routes end in
 * Set, which decides whether anything changed and listeners are told.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/ui/rect_transform.h"

namespace gp {

float Slider::Sanitize(float v) const {
  // The limits are plain fields and may be reversed, so they are ordered before clamping.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) {
    spdlog::warn("Slider '{}': value is not a number; kept at {}", name(), value);
    return;
  }
  const float next = Sanitize(v);
  // With wholeNumbers and a value of 3, dragging to 3.4 rounds back to 3 and notifies nobody.
  if (next == value) return;
  value = next;
  if (notify) onValueChanged.Invoke(*this, "onValueChanged", value);
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

void Slider::SetRange(float min, float max) {
  if (std::isnan(min) || std::isnan(max)) {
    spdlog::warn("Slider '{}': range is not a number; kept at {}..{}", name(), minValue, maxValue);
    return;
  }
  minValue = std::min(min, max);
  maxValue = std::max(min, max);
  // Setting the current value again fits it to the new limits: 0.8 becomes 0.5 under 0..0.5.
  Set(value, true);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero below.
  if (maxValue == minValue) return 0.f;
  return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
  if (std::isnan(t)) return Set(t, true);
  SetValue(minValue + (maxValue - minValue) * Clamp01(t));
}

void Slider::FollowPointer(Vec2 p) {
  if (!IsInteractable()) return;
  const auto r = CanvasRectOf(gameObject());
  if (!r) return;
  float t = 0.f;
  // For x 100 and width 200, a pointer at 150 gives 0.25 left to right and 0.75 right to left.
  // Beyond the edges the fraction leaves 0..1, and SetNormalizedValue clamps it.
  switch (direction) {
    case SliderDirection::LeftToRight:
      t = r->width > 0 ? (p.x - r->x) / r->width : 0.f;
      break;
    case SliderDirection::RightToLeft:
      t = r->width > 0 ? 1.f - (p.x - r->x) / r->width : 0.f;
      break;
    case SliderDirection::BottomToTop:
      t = r->height > 0 ? (p.y - r->y) / r->height : 0.f;
      break;
    case SliderDirection::TopToBottom:
      t = r->height > 0 ? 1.f - (p.y - r->y) / r->height : 0.f;
      break;
  }
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
  Selectable::OnPointerDown(data);
  FollowPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
  FollowPointer(data.position);
}

void Slider::Reflect(ClassInfo& c) {
  Selectable::Reflect(c);
  c.Field("value", &Slider::value)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Method("SetValue", &Slider::SetValue);
}

}  // namespace gp

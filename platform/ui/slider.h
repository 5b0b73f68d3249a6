#pragma once
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace gp {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value in [minValue, maxValue]. Write through SetValue / SetRange, which clamp and tell the
/// listeners; the plain fields are for reading and for scene set-up. Pressing or dragging on the
/// slider moves the value to the pointer along `direction`.
class Slider : public Selectable {
  GP_COMPONENT(Slider)

  Slider() = default;
  Slider(const Slider& other)
      : Selectable(other),
        minValue(other.minValue),
        maxValue(other.maxValue),
        value(other.value),
        wholeNumbers(other.wholeNumbers),
        direction(other.direction),
        onValueChanged(other.onValueChanged) {}

  float minValue = 0.f;
  float maxValue = 1.f;
  float value = 0.f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  UIEvent<float> onValueChanged;

  /// Clamps (and rounds, with wholeNumbers) and notifies when the value changes. NaN is refused.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// A reversed range is taken in order. Re-clamps the value, notifying when that moves it.
  void SetRange(float min, float max);
  /// 0 at minValue, 1 at maxValue (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void RemapReferences(const ObjectMap& map) override { onValueChanged.RemapReferences(map); }

  static void Reflect(ClassInfo& c);

 private:
  float Sanitize(float v) const;
  void Set(float v, bool notify);
  void FollowPointer(Vec2 p);
};

}  // namespace gp

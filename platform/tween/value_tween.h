#pragma once
#include "platform/tween/tweener.h"

namespace gp {

/// A tween of one property of type `T` between `from` and `to`. `Self` is the concrete tween.
template <class Self, class T>
class ValueTween : public Tweener {
 public:
  T from{};
  T to{};

  /// Starts a tween of `duration` seconds from the object's current value to `to` and returns
  /// it. An object keeps one tween of each kind: when it already has one (the one
  /// GetComponent finds) that tween is reused, keeping its space and easing, with its delay
  /// cleared and its style set to Once; otherwise a new one is added. Either way it starts
  /// over, and any other tween of the kind on the object is disabled, so the newest call drives
  /// the property and reading the object's tween gives the target it is heading for. Setting
  /// `from` right after Begin is honoured: nothing moves before the tween phase.
  static Self* Begin(GameObject& object, float duration, const T& to) {
    Self* tween = object.GetComponent<Self>();
    if (!tween) tween = object.AddComponent<Self>();
    tween->duration = duration;
    tween->delay = 0.f;
    tween->style = TweenStyle::Once;
    tween->from = static_cast<ValueTween*>(tween)->ReadTowards(to);
    tween->to = to;
    tween->Restart();
    return tween;
  }

  /// Heads for `target` from the object's current value over the full `duration`, starting now
  /// (the delay is not waited again); the full duration keeps the speed of a retarget the same
  /// however late it comes, and a tween that had nearly finished still moves smoothly. A
  /// disabled tween only takes the new end points and runs between them once enabled.
  void SetTarget(const T& target) {
    from = ReadTowards(target);
    to = target;
    if (enabled()) {
      RestartWithoutDelay();
      if (isActiveAndEnabled()) RetireOthers();
    }
  }

 protected:
  /// The property's current value.
  virtual T Read() const = 0;
  virtual void Write(const T& value) = 0;
  /// The current value as a start towards `target`; rotations pick their nearest angles.
  virtual T ReadTowards(const T& target) const { return Read(); }

  void Sample(float f) override { Write(f >= 1.f ? to : from + (to - from) * f); }

  void RetireOthers() override {
    for (Self* other : gameObject().template GetComponents<Self>())
      if (other != this && other->enabled()) other->SetEnabled(false);
  }

  static void ReflectValues(ClassInfo& c) {
    ReflectTiming(c);
    c.Field("from", &ValueTween::from).Field("to", &ValueTween::to);
  }
};

}  // namespace gp

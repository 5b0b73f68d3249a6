#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/tween_system.h"

namespace gp {

enum class Ease { Linear, EaseIn, EaseOut, EaseInOut };

/// Once: from → to, then the tween disables itself. Loop: from → to, again and again.
/// PingPong: from → to → from ..., each leg lasting `duration`.
enum class TweenStyle { Once, Loop, PingPong };

/// Eased progress for linear progress `t` in 0..1; 0 and 1 map to exactly 0 and 1.
float ApplyEase(Ease ease, float t);

/// What every tween shares: timing, easing, repetition and the finished callbacks. The
/// component's enabled flag starts and stops it; it moves its property in the tween phase of
/// each frame after the one in which it started, so its progress is the game time since it
/// started, and a Once tween lands exactly on `to` when `delay + duration` have passed.
class Tweener : public Component, public TweenDriven {
 public:
  float duration = 1.f;
  /// Game seconds between starting and the first move; the property is left alone meanwhile.
  float delay = 0.f;
  Ease ease = Ease::Linear;
  TweenStyle style = TweenStyle::Once;
  /// Enabling starts again from `from`; when false, enabling resumes where disabling stopped
  /// (a finished tween always starts again).
  bool restartOnEnable = true;
  /// Called after a Once tween has written its final value and disabled itself, in order.
  /// A callback may start this or another tween again.
  std::vector<std::function<void()>> onFinished;

  /// Rewinds and plays from `from` (enabling the tween when it is disabled).
  void Restart();
  /// Game seconds since the tween started, delay included.
  double elapsed() const { return elapsed_; }
  /// Linear progress of the current leg, 0..1 (0 during the delay).
  float progress() const { return progress_; }
  /// A Once tween that reached its end.
  bool finished() const { return finished_; }

  void OnEnable() override;
  void OnDisable() override;
  void Advance(float dt) override;

 protected:
  /// Writes the property for eased progress `f`; `f` is exactly 1 at the end.
  virtual void Sample(float f) = 0;
  /// Disables the other running tweens of this kind on the object, so that one tween at a time
  /// drives a property.
  virtual void RetireOthers() = 0;
  /// Starts moving from the current end points now: no delay, this frame not counted.
  void RestartWithoutDelay();
  static void ReflectTiming(ClassInfo& c);

 private:
  void Rewind();
  void Finish();
  float checkedDuration();

  double elapsed_ = 0;
  float progress_ = 0;
  std::int64_t startFrame_ = -1;
  bool finished_ = false;
  bool warnedDuration_ = false;
};

}  // namespace gp

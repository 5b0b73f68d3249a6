/*
 * Turns elapsed game time into a fraction from 0 to 1 and hands it to Sample. Each Advance derives
 * that fraction afresh from elapsed_, which covers delay and run together: the delay is taken off,
 * the style folds the rest into one leg, and ApplyEase bends it. Only the Once style finishes by
 * itself.
 */
#include "platform/tween/tweener.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/guard.h"
#include "platform/engine/log.h"

namespace gp {
namespace {
// Frame times are floats: sixty steps of 1/60 may fall a hair short of one second.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// At t = 0.25, EaseIn gives 0.0625, EaseOut 0.4375 and EaseInOut about 0.156; all of them meet at
// 0 and 1.
float ApplyEase(Ease ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::EaseIn:
      return t * t;
    case Ease::EaseOut:
      return 1.f - (1.f - t) * (1.f - t);
    case Ease::EaseInOut:
      return t * t * (3.f - 2.f * t);
  }
  return t;
}

void Tweener::Rewind() {
  elapsed_ = 0;
  progress_ = 0;
  finished_ = false;
  startFrame_ = Time().frameCount();
}

void Tweener::Restart() {
  if (!enabled()) {
    SetEnabled(true);  // OnEnable rewinds
    if (!restartOnEnable) Rewind();
    return;
  }
  Rewind();
  // An enabled tween does not pass through OnEnable again, so the others are retired here.
  if (isActiveAndEnabled()) RetireOthers();
}

void Tweener::RestartWithoutDelay() {
  Rewind();
  // Starting the clock at the delay makes the next Advance see t = 0.
  elapsed_ = std::isfinite(delay) && delay > 0.f ? delay : 0.f;
}

void Tweener::OnEnable() {
  if (restartOnEnable || finished_)
    Rewind();
  else
    startFrame_ = Time().frameCount();
  warnedDuration_ = false;
  RetireOthers();
  engine().GetSystem<TweenSystem>().Register(*this);
}

void Tweener::OnDisable() {
  if (auto* system = engine().FindSystem<TweenSystem>()) system->Unregister(*this);
}

float Tweener::checkedDuration() {
  if (std::isfinite(duration) && duration >= 0.f) return duration;
  if (!warnedDuration_) {
    warnedDuration_ = true;
    spdlog::warn("{} on {}: duration {} is not usable; the tween jumps to its end", TypeName(),
                 gameObject().Path(), duration);
  }
  return 0.f;
}

void Tweener::Advance(float dt) {
  if (!isActiveAndEnabled()) return;
  // The starting frame adds no time but still samples, so without a delay the start value shows at
  // once.
  if (Time().frameCount() != startFrame_) elapsed_ += dt;
  const double wait = std::isfinite(delay) && delay > 0.f ? delay : 0.0;
  const double t = elapsed_ - wait;
  if (t < -kTimeEpsilon) return;
  const double d = checkedDuration();
  if (d <= 0.0) {
    // Nothing to interpolate: a repeating tween holds its target instead of dividing by zero.
    progress_ = 1.f;
    Sample(1.f);
    if (style == TweenStyle::Once) Finish();
    return;
  }
  const double legs = std::max(t, 0.0) / d;
  float f = 0.f;
  switch (style) {
    case TweenStyle::Once:
      if (t + kTimeEpsilon >= d) {
        progress_ = 1.f;
        Sample(1.f);
        Finish();
        return;
      }
      f = static_cast<float>(legs);
      break;
    case TweenStyle::Loop:
      // 2.25 legs give 0.25: the third pass, a quarter done.
      f = static_cast<float>(legs - std::floor(legs));
      break;
    case TweenStyle::PingPong: {
      // A round trip is two legs: 1.25 legs fold back to 0.75, on the way home.
      const double phase = std::fmod(legs, 2.0);
      f = static_cast<float>(phase <= 1.0 ? phase : 2.0 - phase);
      break;
    }
  }
  progress_ = f;
  Sample(ApplyEase(ease, f));
}

void Tweener::Finish() {
  finished_ = true;
  // Disabled before the callbacks run, so one that restarts the tween keeps it running.
  SetEnabled(false);
  const auto callbacks = onFinished;  // a callback may add or clear callbacks
  for (const auto& cb : callbacks) {
    if (!cb) continue;
    gp::Guarded(this, "onFinished", [&] { cb(); });
  }
}

void Tweener::ReflectTiming(ClassInfo& c) {
  c.Method("Restart", &Tweener::Restart)
      .Field("duration", &Tweener::duration)
      .Field("delay", &Tweener::delay)
      .Field("style", &Tweener::style)
      .Computed<Tweener>("elapsed", [](const Tweener& t) { return t.elapsed(); })
      .Computed<Tweener>("enabled", [](const Tweener& t) { return t.enabled(); });
}

}  // namespace gp

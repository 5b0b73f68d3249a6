/*
 * Fades a group of graphics by scaling their own alpha with the time since first opening.
 */
#include "progress/shown_between.h"

#include <algorithm>

#include "platform/ui/graphic.h"

namespace grapplore {

void ShownBetween::OnEnable() {
  // Alphas are captured once, before Apply scales them; a later capture would read faded values.
  if (held_.empty())
    for (gp::Graphic* g : gameObject().GetComponentsInChildren<gp::Graphic>(true))
      held_.push_back({gp::Ref<gp::Graphic>(g), g->color.a});
  if (openedAt_ < 0) openedAt_ = Time().time();
  Apply();
}

void ShownBetween::Update() {
  Apply();
}

void ShownBetween::Apply() {
  const auto t = static_cast<float>(Time().time() - openedAt_);
  const float ramp = std::max(fade, 1e-4f);
  // With from 2 and fade 0.3, t = 2.15 gives 0.5; from 0 skips the fade-in.
  float v = from > 0.f ? std::clamp((t - from) / ramp, 0.f, 1.f) : 1.f;
  if (until >= 0.f) v = std::min(v, std::clamp((until - t) / ramp, 0.f, 1.f));
  shown_ = v;
  for (const Held& h : held_)
    if (gp::Graphic* g = h.graphic.Get()) g->color.a = h.alpha * v;
}

}  // namespace grapplore

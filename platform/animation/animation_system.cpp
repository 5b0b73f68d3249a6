/*
 * Runs the frame's animation pass over the registered animators and stays correct when game code
 * called from it enables, disables or destroys some of them. During a pass the main list keeps its
 * size: leavers become null slots and newcomers wait in joining_. When the pass ends the holes are
 * removed and then the newcomers are inserted by serial.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/engine/log.h"

namespace gp {

std::size_t AnimationSystem::animatorCount() const {
  const auto live = static_cast<std::size_t>(std::count_if(
      animators_.begin(), animators_.end(), [](Animator* a) { return a != nullptr; }));
  return live + joining_.size();
}

void AnimationSystem::Insert(Animator* a) {
  // The comparison reads serial_ from the entries, so the list must hold no nulls here; Insert is
  // called only outside a pass, after the holes are gone.
  auto pos = std::lower_bound(animators_.begin(), animators_.end(), a,
                              [](Animator* x, Animator* y) { return x->serial_ < y->serial_; });
  if (pos != animators_.end() && *pos == a) return;
  animators_.insert(pos, a);
}

void AnimationSystem::Register(Animator* a) {
  // Inserting now could move the entries under the running loop.
  if (iterating_) {
    if (std::find(joining_.begin(), joining_.end(), a) == joining_.end()) joining_.push_back(a);
    return;
  }
  Insert(a);
}

void AnimationSystem::Unregister(Animator* a) {
  // An animator enabled and disabled again within one pass is only in this list.
  std::erase(joining_, a);
  auto it = std::find(animators_.begin(), animators_.end(), a);
  if (it == animators_.end()) return;
  if (iterating_) {
    *it = nullptr;
    // Erasing would shift later animators down and make the loop skip one.
    holes_ = true;
  } else {
    animators_.erase(it);
  }
}

void AnimationSystem::Animate(float dt) {
  const float unscaled = engine().Time().unscaledDeltaTime();
  const std::int64_t frame = engine().Time().frameCount();
  iterating_ = true;
  // Index loop over a list that only gets holes, never moves, while events run game code.
  for (std::size_t i = 0; i < animators_.size(); ++i) {
    Animator* a = animators_[i];
    // One enabled during this frame's updates plays from the next, after its object's Starts.
    if (!a || a->joinedFrame_ == frame) continue;
    // An animator on unscaled time goes on playing while the time scale is 0.
    a->Advance(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : dt);
  }
  iterating_ = false;
  if (holes_) {
    // Must come before the inserts below, which cannot deal with null entries.
    std::erase(animators_, nullptr);
    holes_ = false;
  }
  if (!joining_.empty()) {
    auto join = std::move(joining_);
    joining_.clear();
    for (Animator* a : join) Insert(a);
  }
}

void AnimationSystem::ReportUnhandledEvent(const AnimatorController& controller,
                                           const AnimationEvent& event, const Animator& animator) {
  std::string key = controller.name;
  // The line break keeps the two names apart; without it "ab" with "c" and "a" with "bc" would
  // share a key.
  key += '\n';
  key += event.method;
  if (!unhandled_.insert(std::move(key)).second) return;
  spdlog::warn("Animation event '{}' of controller '{}' has no receiver on '{}'", event.method,
               controller.name, animator.gameObject().Path());
}

}  // namespace gp

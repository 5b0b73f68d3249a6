#pragma once
// Advances every enabled animator on an active object once a frame, in creation order, in the
// frame's animation phase (after coroutines, before tweens and LateUpdate).
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine/engine.h"

namespace gp {

class Animator;
class AnimatorController;
struct AnimationEvent;

class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(Engine& engine) : EngineSystem(engine) {}

  void Animate(float dt) override;

  /// Animators taking part in the next pass.
  std::size_t animatorCount() const;

 private:
  friend class Animator;

  void Register(Animator* a);
  void Unregister(Animator* a);
  void Insert(Animator* a);
  /// An event nobody on the object takes: warned once per controller and method.
  void ReportUnhandledEvent(const AnimatorController& controller, const AnimationEvent& event,
                            const Animator& animator);

  std::vector<Animator*> animators_;  // by creation order; null where one left mid-pass
  std::vector<Animator*> joining_;    // enabled during a pass: they play from the next frame
  bool iterating_ = false;
  bool holes_ = false;
  std::unordered_set<std::string> unhandled_;
};

}  // namespace gp

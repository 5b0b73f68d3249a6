#pragma once
// Shorthands every game component uses for its scene references.
#include <memory>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"

namespace grapplore {

using ObjRef = gp::Ref<gp::GameObject>;
using ObjList = std::vector<ObjRef>;
using ControllerPtr = std::shared_ptr<const gp::AnimatorController>;
using ClipList = std::vector<gp::AudioClipPtr>;

/// The entry at `index`, or null when the index is outside the list (stored indexes and scene
/// arrays never index past the end).
template <class T>
T* At(const std::vector<gp::Ref<T>>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)].Get();
}

/// Activates or deactivates a possibly missing object.
inline void SetActive(gp::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

/// The animator of a possibly missing object.
inline gp::Animator* AnimatorOf(gp::GameObject* o) {
  return o ? o->GetComponent<gp::Animator>() : nullptr;
}

/// Gives `to` the world position and rotation of `from` (nothing when either is missing).
inline void CopyPose(gp::GameObject* from, gp::GameObject* to) {
  if (!from || !to) return;
  to->transform().SetPosition(from->transform().position());
  to->transform().SetRotation(from->transform().rotation());
}

/// Shows an impact effect at `at`: takes its pose, switches it on and plays its particles.
inline void PlayEffect(gp::GameObject* effect, gp::GameObject* at) {
  if (!effect || !at) return;
  CopyPose(at, effect);
  effect->SetActive(true);
  if (auto* particles = effect->GetComponentInChildren<gp::ParticleSystem>()) particles->Play();
}

}  // namespace grapplore

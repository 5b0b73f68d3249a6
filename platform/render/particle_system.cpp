/*
 * Works out an effect's playing state from the game clock when asked, with no update per frame.
 * PlaySelf records the start time, and isPlaying and time measure from it. When a cycle runs out
 * nothing clears playing_, so the flag alone does not say that the system is playing; isPlaying
 * does.
 */
#include "platform/render/particle_system.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace gp {

void ParticleSystem::Play(bool withChildren) {
  PlaySelf();
  if (!withChildren) return;
  // Children that are switched off stay quiet instead of warning: an effect often keeps spare
  // parts disabled.
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>())
    if (p != this && p->isActiveAndEnabled()) p->PlaySelf();
}

// Only the flag is cleared: the play count keeps its value, and the next start overwrites the old
// start time.
void ParticleSystem::Stop(bool withChildren) {
  if (!withChildren) {
    playing_ = false;
    return;
  }
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true))
    p->playing_ = false;
}

void ParticleSystem::PlaySelf() {
  if (!isActiveAndEnabled()) {
    spdlog::warn(
        "ParticleSystem on {}: Play ignored while the system is disabled or its object "
        "is inactive",
        gameObject().Path());
    return;
  }
  // Nothing here asks whether a cycle is already running, so a second call moves the start to now
  // and counts again.
  playing_ = true;
  startTime_ = Time().time();
  ++playCount_;
}

double ParticleSystem::elapsed() const {
  return Time().time() - startTime_;
}

bool ParticleSystem::isPlaying() const {
  if (!playing_) return false;
  if (loop) return true;
  // The same tolerance as the frame clock, so a cycle ends on the frame its duration is reached.
  return elapsed() + 1e-6 < duration;
}

float ParticleSystem::time() const {
  if (!isPlaying()) return 0.f;
  const double t = elapsed();
  // 12 s into a 5 s loop gives 2. The duration check keeps fmod from dividing by zero, which would
  // give NaN.
  if (loop && duration > 0.f) return static_cast<float>(std::fmod(t, duration));
  return static_cast<float>(t);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) PlaySelf();
}

// Enabling the system again does not resume the old cycle; it starts a new one only if playOnAwake
// is set.
void ParticleSystem::OnDisable() {
  playing_ = false;
}

void ParticleSystem::Reflect(ClassInfo& c) {
  // The casts pick the overloads without arguments, which include the children.
  c.Method("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play))
      .Method("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop))
      .Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Computed<ParticleSystem>("isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); })
      .Computed<ParticleSystem>("playCount", [](const ParticleSystem& p) { return p.playCount(); });
}

}  // namespace gp

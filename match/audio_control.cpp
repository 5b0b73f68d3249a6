/*
 * Plays a fighter's clips at its own position, one method for each sound. Each method checks the
 * flag of its group, weapon, movement or pain, and passes its clip and volume to PlayHere. The
 * flags start false, so a group stays silent until its flag is set.
 */
#include "match/audio_control.h"

#include "platform/audio/audio_source.h"

namespace grapplore {

namespace {
constexpr float kSwingVolume = 0.8f;  // the swish, the swash and the get-up grunt
constexpr float kPainVolume = 1.f;
}  // namespace

void AudioControl::Reflect(gp::ClassInfo& c) {
  c.Method("SwishSFX", &AudioControl::SwishSFX)
      .Method("SwashSFX", &AudioControl::SwashSFX)
      .Method("GetUpSFX", &AudioControl::GetUpSFX)
      .Method("PainSFX1", &AudioControl::PainSFX1)
      .Method("PainSFX2", &AudioControl::PainSFX2)
      .Method("PainSFX3", &AudioControl::PainSFX3)
      .Field("MovementSounds", &AudioControl::MovementSounds)
      .Field("WeaponSounds", &AudioControl::WeaponSounds)
      .Field("PainSounds", &AudioControl::PainSounds);
}

void AudioControl::Awake() {
  anim = GetComponent<gp::Animator>();
}

// A clip that was not assigned is skipped, and the position is read at the moment of the call,
// wherever the fighter has moved to.
void AudioControl::PlayHere(const gp::AudioClipPtr& clip, float volume) {
  if (clip) gp::AudioSource::PlayClipAtPoint(engine(), clip, transform().position(), volume);
}

void AudioControl::SwishSFX() {
  if (WeaponSounds) PlayHere(swishSFX, kSwingVolume);
}

void AudioControl::SwashSFX() {
  if (WeaponSounds) PlayHere(swashSFX, kSwingVolume);
}

void AudioControl::GetUpSFX() {
  if (MovementSounds) PlayHere(getupSFX, kSwingVolume);
}

void AudioControl::PainSFX1() {
  if (PainSounds) PlayHere(pain1, kPainVolume);
}

void AudioControl::PainSFX2() {
  if (PainSounds) PlayHere(pain2, kPainVolume);
}

void AudioControl::PainSFX3() {
  if (PainSounds) PlayHere(pain3, kPainVolume);
}

}  // namespace grapplore

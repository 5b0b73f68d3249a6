#pragma once
#include "platform/engine/component.h"

namespace gp {

/// An effect that emits for `duration` seconds of game time, or forever when looping.
/// Headless nothing is drawn; what matters is when it plays, which tests and the dump read.
class ParticleSystem : public Component {
  GP_COMPONENT(ParticleSystem)

  /// Seconds of game time one emission cycle lasts.
  float duration = 5.f;
  bool loop = false;
  /// Plays each time the system becomes enabled on an active object.
  bool playOnAwake = true;

  /// Starts a fresh cycle on this system and on the enabled ones on active objects below it,
  /// even when one is already playing, so a repeated hit shows a fresh burst. Ignored (with a
  /// warning) while this system is not enabled on an active object.
  void Play() { Play(true); }
  void Play(bool withChildren);
  void Stop() { Stop(true); }
  void Stop(bool withChildren);
  /// Playing until `duration` of game time has passed since Play (always, when looping).
  bool isPlaying() const;
  /// Game time into the current cycle (wraps when looping); 0 when stopped.
  float time() const;
  /// How many times the system started playing.
  int playCount() const { return playCount_; }

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(ClassInfo& c);

 private:
  void PlaySelf();
  double elapsed() const;

  bool playing_ = false;
  double startTime_ = 0;
  int playCount_ = 0;
};

}  // namespace gp

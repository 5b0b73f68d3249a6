#pragma once
#include <vector>

#include "platform/audio/audio_system.h"

namespace gp {

/// Plays clips from its object's position. The main clip (`clip`, Play/Pause/Stop) plays for
/// the clip's length in real time, or until stopped when looping; one-shots play alongside it
/// without touching it. Disabling the source or deactivating its object silences it.
class AudioSource : public Component {
  GP_COMPONENT(AudioSource)

  AudioClipPtr clip;
  /// 0..1.
  float volume = 1.f;
  bool loop = false;
  /// Plays `clip` each time the source becomes enabled on an active object, so a music source
  /// switched back on starts again.
  bool playOnAwake = true;
  /// The player's switch it answers to; its one-shots go out on the same bus.
  AudioBus bus = AudioBus::Effects;

  AudioSource() = default;
  /// A copy has the settings and is silent until it plays.
  AudioSource(const AudioSource& other);

  /// Starts `clip` from the beginning (restarting it when it plays). Warns and does nothing
  /// without a clip, or while the source is disabled or its object inactive.
  void Play();
  /// Silences the main clip and this source's one-shots.
  void Stop();
  /// Holds the main clip where it is; UnPause carries on.
  void Pause();
  void UnPause();
  /// Plays `oneShotClip` once at `volume * volumeScale`, alongside whatever plays.
  void PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale = 1.f);

  /// The main clip is sounding: started, not paused or stopped, and (unless looping) fewer
  /// than its length in seconds have passed.
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  /// Seconds into the main clip.
  float time() const;
  /// One-shots of this source still sounding.
  int oneShotsPlaying() const;

  /// A one-shot at a world position, from no source.
  static VoiceId PlayClipAtPoint(Engine& engine, const AudioClipPtr& clip, const Vec3& position,
                                 float volume = 1.f);

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(ClassInfo& c);

 private:
  enum class State { Stopped, Playing, Paused };
  struct OneShot {
    VoiceId voice;
    double start;
    float length;
  };
  bool CanPlay(const AudioClipPtr& c, const char* what) const;
  AudioSystem* system() const;
  double played() const;

  State state_ = State::Stopped;
  VoiceId voice_ = 0;
  double startedAt_ = 0;     // audio clock when the main clip last started or resumed
  double playedBefore_ = 0;  // seconds played before the last pause
  std::vector<OneShot> oneShots_;
};

}  // namespace gp

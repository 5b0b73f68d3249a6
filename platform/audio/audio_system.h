#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"

namespace gp {

/// The engine's audio: the clip library and the backend sounds go to (a recorder unless
/// replaced). Sounds are timed by real time since start-up, as a sound card plays them: a
/// paused game (time scale 0) or slow motion does not stretch a clip.
///
/// Every sound goes out on a bus, music or effects. A game says which buses the player has
/// switched on through SetBusSwitch; the system asks it each frame and before every sound it
/// starts, so a switched-off bus is silent from the first sample, whichever component plays.
class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(Engine& engine);

  /// The clip named `name`, created with `length` seconds the first time. Asking again with
  /// another length keeps the first one (with a warning): one name is one sound.
  AudioClipPtr Clip(const std::string& name, float length);
  /// Null when no clip of that name was made.
  AudioClipPtr FindClip(std::string_view name) const;
  /// Every clip made so far, in no particular order: a mixer prepares their sounds ahead.
  std::vector<AudioClipPtr> clips() const;
  std::size_t clipCount() const { return clips_.size(); }

  /// A one-shot at a world position, from no source; volume clamped to 0..1.
  VoiceId PlayClipAtPoint(const AudioClipPtr& clip, const Vec3& position, float volume = 1.f,
                          AudioBus bus = AudioBus::Effects);

  /// Whether the player lets `bus` be heard. Without a switch every bus is on.
  using BusSwitch = std::function<bool(AudioBus)>;
  void SetBusSwitch(BusSwitch on);
  /// The bus as last asked (this frame, or the last sound started).
  bool busOn(AudioBus bus) const { return on_[static_cast<int>(bus)]; }
  void BeginFrame() override;

  AudioBackend& backend() { return *backend_; }
  /// The recorder when it is the backend, else null.
  RecordingAudioBackend* recorder() { return recorder_; }
  void SetBackend(std::unique_ptr<AudioBackend> backend);

  /// Seconds on the audio clock.
  double now() const;
  /// Starts `playback` on the backend, stamping its times and clamping its volume.
  VoiceId Start(AudioPlayback playback);

 private:
  /// Asks the switch and tells the backend what changed.
  void FollowSwitch();

  std::unique_ptr<AudioBackend> backend_;
  RecordingAudioBackend* recorder_ = nullptr;
  std::unordered_map<std::string, AudioClipPtr> clips_;
  BusSwitch switch_;
  bool on_[kAudioBuses] = {true, true};
};

}  // namespace gp

#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/engine/math.h"

namespace gp {

/// One sound started: what, from where, how loud and when.
struct AudioPlayback {
  std::string clip;
  float clipLength = 0.f;
  /// Path of the playing source's object; empty for a one-shot at a point.
  std::string source;
  /// World position of the source (or the point).
  Vec3 position{0.f};
  /// 0..1, the source's volume times any one-shot scale.
  float volume = 1.f;
  /// Game time and real time when it started.
  double time = 0;
  double realtime = 0;
  bool oneShot = false;
  bool loop = false;
  AudioBus bus = AudioBus::Effects;
  /// Its bus was switched off when it started: it plays on, unheard, until the bus comes back.
  bool muted = false;
};

using VoiceId = std::uint64_t;

/// Where sounds go. The desktop front-end will put a mixer behind this; headless runs record.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts a sound and returns its handle (never 0).
  virtual VoiceId Play(const AudioPlayback& playback) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  /// Silences or restores everything on `bus` at once, what plays and what starts later.
  virtual void SetBusMuted(AudioBus bus, bool muted) = 0;
};

/// Keeps the sounds started, in order, for tests and the run transcript. A run plays for as long
/// as it likes, so only the latest `capacity()` are kept; the counts by clip cover every sound.
class RecordingAudioBackend : public AudioBackend {
 public:
  static constexpr std::size_t kDefaultCapacity = 4096;

  struct Entry {
    VoiceId voice = 0;
    AudioPlayback playback;
    bool stopped = false;
    bool paused = false;
  };

  VoiceId Play(const AudioPlayback& playback) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void SetBusMuted(AudioBus bus, bool muted) override;
  bool busMuted(AudioBus bus) const { return muted_[static_cast<int>(bus)]; }

  /// The kept entries, oldest first.
  const std::deque<Entry>& entries() const { return entries_; }
  /// The kept playbacks of `clip` (all of them when empty), in order.
  std::vector<AudioPlayback> Plays(std::string_view clip = {}) const;
  /// Every playback of `clip` since the start (or the last Clear), kept or not.
  int Count(std::string_view clip) const;
  /// Of those, the ones started while their bus was on.
  int CountHeard(std::string_view clip) const;
  /// Null when the voice was never started here or is no longer kept.
  const Entry* Find(VoiceId voice) const;
  void Clear();
  /// The kept entries as a JSON array.
  nlohmann::json Transcript() const;

  std::size_t capacity() const { return capacity_; }
  /// At least 1; the oldest entries go at once when it shrinks.
  void SetCapacity(std::size_t capacity);
  /// Entries let go to stay within the capacity.
  std::uint64_t dropped() const { return dropped_; }

 private:
  Entry* FindMutable(VoiceId voice);
  void Trim();

  std::deque<Entry> entries_;
  struct Counts {
    int all = 0, heard = 0;
  };
  std::map<std::string, Counts, std::less<>> counts_;
  bool muted_[kAudioBuses] = {false, false};
  std::size_t capacity_ = kDefaultCapacity;
  std::uint64_t dropped_ = 0;
  VoiceId next_ = 1;
};

}  // namespace gp

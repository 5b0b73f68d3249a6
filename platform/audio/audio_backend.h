#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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
};

/// Keeps every sound started, in order, for tests and the run transcript.
class RecordingAudioBackend : public AudioBackend {
 public:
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

  const std::vector<Entry>& entries() const { return entries_; }
  /// The playbacks of `clip` (all of them when empty), in order.
  std::vector<AudioPlayback> Plays(std::string_view clip = {}) const;
  int Count(std::string_view clip) const;
  /// Null when the voice was never started here.
  const Entry* Find(VoiceId voice) const;
  void Clear() { entries_.clear(); }
  /// The entries as a JSON array.
  nlohmann::json Transcript() const;

 private:
  Entry* FindMutable(VoiceId voice);

  std::vector<Entry> entries_;
  VoiceId next_ = 1;
};

}  // namespace gp

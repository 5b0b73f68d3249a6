#pragma once
// The sound the window plays: a small mixer on SDL's audio callback, which is the only thread
// outside the main one. The main thread talks to it through a queue of commands and never
// touches the voices; the callback never allocates or locks.
#include <SDL.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "media/audio_synth.h"
#include "platform/audio/audio_backend.h"
#include "platform/engine/engine.h"

namespace gp {

/// Where the sounds are heard from: the main camera's place and its right-hand side.
struct Listener {
  Vec3 position{0.f};
  Vec3 right{1.f, 0.f, 0.f};
};

/// Left and right gains of a sound at `position` heard by `listener`: equal-power panning by
/// the side it is on, softened with distance. A sound that is not spatial is centred.
std::array<float, 2> SpatialGains(const Listener& listener, const Vec3& position, bool spatial);

class Mixer {
 public:
  static constexpr int kVoices = 64;
  static constexpr int kQueue = 4096;

  Mixer();

  // ---- main thread
  /// Starts `pcm` (which must outlive the mixer) for `seconds`, or until stopped when `loop`.
  bool Play(VoiceId id, const Pcm* pcm, float volume, const Vec3& position, bool loop,
            float seconds, AudioBus bus = AudioBus::Effects);
  bool Stop(VoiceId id);
  bool Pause(VoiceId id);
  bool Resume(VoiceId id);
  bool SetListener(const Listener& listener);
  /// Whole output scaled (0 silences everything at once).
  bool SetMasterVolume(float volume);
  /// A bus muted is silent from the next buffer; its voices run on and are heard again when
  /// it is restored.
  bool SetBusMuted(AudioBus bus, bool muted);

  // ---- audio thread
  /// Fills `frames` stereo frames (interleaved floats) with everything sounding.
  void Mix(float* out, int frames);

  /// Voices sounding after the last Mix (any thread, for tests and the log).
  int playing() const { return playing_.load(std::memory_order_relaxed); }
  /// Samples the voices of `bus` have put into the output so far, one a frame a voice (any
  /// thread): how much of that bus a listener heard, 0 for a bus never heard.
  std::int64_t heardFrames(AudioBus bus) const {
    return heard_[static_cast<int>(bus)].load(std::memory_order_relaxed);
  }

 private:
  enum class Op : unsigned char { Play, Stop, Pause, Resume, Listener, Master, Bus };
  struct Command {
    Op op = Op::Play;
    VoiceId id = 0;
    const Pcm* pcm = nullptr;
    float volume = 1.f;
    Vec3 position{0.f};
    Vec3 right{1.f, 0.f, 0.f};
    bool loop = false;
    std::int64_t frames = 0;
    AudioBus bus = AudioBus::Effects;
  };
  struct Voice {
    VoiceId id = 0;  // 0: free
    const Pcm* pcm = nullptr;
    float volume = 1.f;
    Vec3 position{0.f};
    std::array<float, 2> gain{1.f, 1.f};
    bool loop = false;
    bool paused = false;
    std::int64_t played = 0;  // frames into the clip
    std::int64_t length = 0;  // frames the clip lasts
    AudioBus bus = AudioBus::Effects;
  };

  bool Push(const Command& c);
  void Apply(const Command& c);
  Voice* FindVoice(VoiceId id);

  // Single producer (main), single consumer (callback).
  std::array<Command, kQueue> queue_{};
  std::atomic<std::uint32_t> head_{0}, tail_{0};
  std::array<Voice, kVoices> voices_{};
  Listener listener_;
  float master_ = 1.f;
  std::array<float, kAudioBuses> busGain_{1.f, 1.f};
  std::atomic<int> playing_{0};
  std::array<std::atomic<std::int64_t>, kAudioBuses> heard_{};
};

/// The engine's audio backend in the window: records every sound as the headless recorder
/// does (so dumps and transcripts are the same) and plays it through the mixer. Clips are made
/// once each, from `assets/sounds/<name>.wav` when present, else synthesized.
class SdlAudioBackend : public RecordingAudioBackend {
 public:
  SdlAudioBackend(Engine& engine, std::filesystem::path soundsDir);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  /// Opens the default device at 48 kHz stereo with 10 ms buffers; false with `error`.
  bool Open(std::string& error);

  VoiceId Play(const AudioPlayback& playback) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void SetBusMuted(AudioBus bus, bool muted) override;

  /// Follows the main camera; the front-end calls it once a frame.
  void UpdateListener();
  /// The clip's samples (made now when not yet made).
  const Pcm& Samples(const std::string& clip, float seconds);
  Mixer& mixer() { return mixer_; }
  int clipsMade() const { return static_cast<int>(bank_.size()); }

 private:
  static void Callback(void* self, Uint8* stream, int bytes);

  Engine& engine_;
  std::filesystem::path soundsDir_;
  Mixer mixer_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  Listener listener_;
  std::unordered_map<std::string, std::unique_ptr<Pcm>> bank_;
};

/// Puts the mixer behind the engine's audio, making the clips the engine already knows. When
/// no device opens, logs one line and leaves the recorder in place; returns the mixer or null.
SdlAudioBackend* InstallSdlAudio(Engine& engine);

}  // namespace gp

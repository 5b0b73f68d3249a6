/*
 * Plays the game's sounds by mixing voices into the stereo float stream that SDL asks for.
 * SdlAudioBackend takes calls from the game, keeps the samples in a bank and hands each request to
 * Mixer as a Command in a ring queue. SDL's callback runs Mixer::Mix on the audio thread, which
 * applies the waiting commands, adds up the voices and limits the sum. The voices, listener and
 * gains inside Mixer are touched only from Mix, so the queue and a few atomics are what the two
 * threads share. Voices hold bare pointers into the bank, which must therefore outlive the open
 * device.
 */
#include "media/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "platform/audio/audio_system.h"
#include "platform/engine/asset_root.h"
#include "platform/render/camera.h"

namespace gp {
namespace {

constexpr int kChannels = 2;
constexpr int kBufferFrames = 480;  // 10 ms at 48 kHz
// Distance fall-off: full loudness within this many metres, then softer by the metre.
constexpr float kNear = 2.f;
constexpr float kFalloff = 0.12f;
constexpr float kFloor = 0.2f;  // a far sound in the arena is quieter, never gone

// Non-finite, zero and negative lengths give 0 frames, and a one-shot voice of 0 frames ends in
// its first mix. The product is taken in double to keep long clips exact; half a second at 48 kHz
// is 24000 frames.
std::int64_t FramesOf(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.f) return 0;
  return static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * kMixRate));
}

}  // namespace

// Returns the left and right gains. Only the listener's right axis is used, so a sound straight
// ahead and one straight behind come out alike.
std::array<float, 2> SpatialGains(const Listener& listener, const Vec3& position, bool spatial) {
  if (!spatial) return {1.f, 1.f};
  const Vec3 to = position - listener.position;
  const float d = glm::length(to);
  // At 12 m the fade is 1 / (1 + 0.12 * 10), about 0.45; the floor of 0.2 takes over at about 35
  // m.
  const float fade = std::max(kFloor, 1.f / (1.f + kFalloff * std::max(0.f, d - kNear)));
  // A sound on top of the listener has no direction, so it is centred instead of dividing by zero.
  const float side =
      d > 1e-4f ? Clamp(glm::dot(to / d, Normalized(listener.right)), -1.f, 1.f) : 0.f;
  // Equal power: centred is 1 in each ear, hard to one side is sqrt(2) there and 0 in the other.
  const float angle = (side + 1.f) * 0.25f * 3.14159265f;
  const float root2 = 1.41421356f;
  return {fade * std::cos(angle) * root2, fade * std::sin(angle) * root2};
}

Mixer::Mixer() = default;

// Adds a command without locking, for one pushing thread at a time: only this side writes tail_,
// and only Mix writes head_. Returns false when the queue is full, and the command is then lost.
bool Mixer::Push(const Command& c) {
  const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
  const std::uint32_t next = (tail + 1) % kQueue;
  // One slot stays unused, since head equal to tail already means empty; the queue holds kQueue -
  // 1 commands.
  if (next == head_.load(std::memory_order_acquire)) {
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true))
      spdlog::warn("Audio: the mixer's queue is full; a sound is dropped");
    return false;
  }
  queue_[tail] = c;
  // The release store comes after the slot is written, so once Mix sees the new tail it also sees
  // the whole command.
  tail_.store(next, std::memory_order_release);
  return true;
}

bool Mixer::Play(VoiceId id, const Pcm* pcm, float volume, const Vec3& position, bool loop,
                 float seconds, AudioBus bus) {
  // Id 0 marks a free voice slot, so it cannot name a sound.
  if (!pcm || id == 0) return false;
  Command c;
  c.op = Op::Play;
  c.id = id;
  c.pcm = pcm;
  c.volume = std::isfinite(volume) ? Clamp01(volume) : 0.f;
  c.position = position;
  c.loop = loop;
  c.frames = FramesOf(seconds);
  c.bus = bus;
  return Push(c);
}

bool Mixer::Stop(VoiceId id) {
  return Push({Op::Stop, id});
}
bool Mixer::Pause(VoiceId id) {
  return Push({Op::Pause, id});
}
bool Mixer::Resume(VoiceId id) {
  return Push({Op::Resume, id});
}

bool Mixer::SetListener(const Listener& listener) {
  Command c;
  c.op = Op::Listener;
  c.position = listener.position;
  c.right = listener.right;
  return Push(c);
}

bool Mixer::SetBusMuted(AudioBus bus, bool muted) {
  Command c;
  c.op = Op::Bus;
  c.bus = bus;
  // The mute travels as a bus gain of 0 or 1. Muted voices keep advancing, so on unmuting they are
  // heard at the point they would have reached anyway.
  c.volume = muted ? 0.f : 1.f;
  return Push(c);
}

bool Mixer::SetMasterVolume(float volume) {
  Command c;
  c.op = Op::Master;
  c.volume = std::isfinite(volume) ? Clamp01(volume) : 0.f;
  return Push(c);
}

Mixer::Voice* Mixer::FindVoice(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

// Runs inside Mix, on the audio thread. Stop, Pause and Resume for a voice that has already ended
// find nothing and do nothing.
void Mixer::Apply(const Command& c) {
  switch (c.op) {
    case Op::Play: {
      Voice* slot = nullptr;
      for (Voice& v : voices_)
        if (v.id == 0) {
          slot = &v;
          break;
        }
      if (!slot) {
        // Every voice busy: the one furthest through its sound gives way.
        slot = &voices_[0];
        // Progress is counted in frames played, not as a share of the length: a long sound 3 s in
        // gives way before a short one 1 s in.
        for (Voice& v : voices_)
          if (!v.loop && v.played > slot->played) slot = &v;
      }
      *slot = Voice{
          c.id,   c.pcm, c.volume, c.position, SpatialGains(listener_, c.position, c.pcm->spatial),
          c.loop, false, 0,        c.frames,   c.bus};
      break;
    }
    case Op::Stop:
      if (Voice* v = FindVoice(c.id)) *v = Voice{};
      break;
    case Op::Pause:
      if (Voice* v = FindVoice(c.id)) v->paused = true;
      break;
    case Op::Resume:
      if (Voice* v = FindVoice(c.id)) v->paused = false;
      break;
    case Op::Listener:
      listener_ = {c.position, c.right};
      // Gains are worked out when a voice starts and cached, so a moved listener means refreshing
      // each live voice.
      for (Voice& v : voices_)
        if (v.id != 0) v.gain = SpatialGains(listener_, v.position, v.pcm->spatial);
      break;
    case Op::Master:
      master_ = c.volume;
      break;
    case Op::Bus:
      busGain_[static_cast<int>(c.bus)] = c.volume;
      break;
  }
}

// Fills one block of interleaved stereo. Commands are applied before any sound is added, so a
// change takes effect at a block boundary, up to one buffer after it was pushed.
void Mixer::Mix(float* out, int frames) {
  std::uint32_t head = head_.load(std::memory_order_relaxed);
  const std::uint32_t tail = tail_.load(std::memory_order_acquire);
  while (head != tail) {
    Apply(queue_[head]);
    head = (head + 1) % kQueue;
  }
  // Published only after the commands have been read, because this frees their slots for Push to
  // overwrite.
  head_.store(head, std::memory_order_release);

  // Voices are added on top of each other, so the block must start from silence.
  std::fill(out, out + frames * kChannels, 0.f);
  int playing = 0;
  for (Voice& v : voices_) {
    // A paused voice keeps its slot and its place and still counts as playing; a free slot adds
    // nothing.
    if (v.id == 0 || v.paused) {
      playing += v.id != 0;
      continue;
    }
    const std::vector<float>& s = v.pcm->samples;
    const std::int64_t size = static_cast<std::int64_t>(s.size());
    const float level = v.volume * master_ * busGain_[static_cast<int>(v.bus)];
    const float gl = v.gain[0] * level, gr = v.gain[1] * level;
    int n = frames;
    // A one-shot voice stops at its own length: with 1000 frames in all and 960 played, a block of
    // 480 gets only the last 40.
    if (!v.loop)
      n = static_cast<int>(
          std::min<std::int64_t>(frames, std::max<std::int64_t>(0, v.length - v.played)));
    const bool wraps = v.loop || v.pcm->repeats;
    float* o = out;
    std::int64_t at = v.played;
    int sounded = 0;
    for (int i = 0; i < n; ++i, ++at, o += kChannels) {
      std::int64_t k = at;
      if (k >= size) {
        // Samples shorter than the voice leave the rest silent unless they wrap. The size test
        // also keeps the remainder below from dividing by zero.
        if (!wraps || size == 0) break;
        // With 48000 samples, frame 48010 reads sample 10.
        k %= size;
      }
      const float x = s[static_cast<std::size_t>(k)];
      o[0] += x * gl;
      o[1] += x * gr;
      // Counts frames that really add sound, so muted buses and silent stretches do not show up in
      // heard_.
      sounded += (x * gl != 0.f || x * gr != 0.f);
    }
    if (sounded > 0) heard_[static_cast<int>(v.bus)].fetch_add(sounded, std::memory_order_relaxed);
    // Advances by the full n even if the samples ran out early; otherwise a voice longer than its
    // samples would never reach its length and free its slot.
    v.played += n;
    if (!v.loop && v.played >= v.length)
      v = Voice{};
    else
      ++playing;
  }
  // A gentle limiter: loud pile-ups bend instead of clipping.
  for (int i = 0; i < frames * kChannels; ++i) {
    const float x = out[i];
    if (x > 0.8f || x < -0.8f) {
      // Up to 0.8 the signal is untouched; beyond that it nears 1 without passing it: 1.0 becomes
      // 0.9 and 1.8 becomes about 0.97.
      const float sign = x < 0.f ? -1.f : 1.f;
      const float over = std::abs(x) - 0.8f;
      out[i] = sign * (0.8f + 0.2f * over / (over + 0.2f));
    }
  }
  playing_.store(playing, std::memory_order_relaxed);
}

SdlAudioBackend::SdlAudioBackend(Engine& engine, std::filesystem::path soundsDir)
    : engine_(engine), soundsDir_(std::move(soundsDir)) {}

SdlAudioBackend::~SdlAudioBackend() {
  // Closing waits for a callback in progress, so the bank outlives every read of it.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  // Quits the subsystem only if Open started it, and after the device is closed.
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // Set before the device is opened, so the destructor still shuts the subsystem down when that
  // fails.
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioBackend::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The final 0 allows no changes to the format, so SDL converts for the hardware and Mix can rely
  // on stereo floats at kMixRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    return false;
  }
  // SDL opens devices paused; the callback starts running from here.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioBackend::Callback(void* self, Uint8* stream, int bytes) {
  auto* me = static_cast<SdlAudioBackend*>(self);
  // A frame is two floats, 8 bytes, so a block of 3840 bytes is 480 frames.
  me->mixer_.Mix(reinterpret_cast<float*>(stream),
                 bytes / static_cast<int>(sizeof(float) * kChannels));
}

// Finds or makes the samples of a clip. The first request fixes them: a later call with other
// seconds gets the same entry. Each Pcm is held by its own pointer, so its address stays put while
// the bank grows and voices read from it.
const Pcm& SdlAudioBackend::Samples(const std::string& clip, float seconds) {
  auto it = bank_.find(clip);
  if (it != bank_.end()) return *it->second;
  auto pcm = std::make_unique<Pcm>();
  const std::filesystem::path wav = soundsDir_ / (clip + ".wav");
  std::error_code ec;
  std::string error;
  if (!soundsDir_.empty() && std::filesystem::is_regular_file(wav, ec)) {
    if (LoadWav(wav, *pcm, error)) {
      const Pcm made = SynthesizeClip(clip, seconds);  // only for its kind: music, crowd, effect
      pcm->spatial = made.spatial;
      pcm->repeats = made.repeats;
    } else {
      spdlog::warn("Audio: {} cannot be read ({}); the clip is synthesized", wav.string(), error);
      *pcm = SynthesizeClip(clip, seconds);
    }
  } else {
    *pcm = SynthesizeClip(clip, seconds);
  }
  return *bank_.emplace(clip, std::move(pcm)).first->second;
}

VoiceId SdlAudioBackend::Play(const AudioPlayback& playback) {
  // The recording base issues the id and the mixer uses the same one, so later Stop, Pause and
  // Resume calls reach the same voice in both.
  const VoiceId id = RecordingAudioBackend::Play(playback);
  const Pcm& pcm = Samples(playback.clip, playback.clipLength);
  mixer_.Play(id, &pcm, playback.volume, playback.position, playback.loop, playback.clipLength,
              playback.bus);
  return id;
}

void SdlAudioBackend::SetBusMuted(AudioBus bus, bool muted) {
  RecordingAudioBackend::SetBusMuted(bus, muted);
  mixer_.SetBusMuted(bus, muted);
}

void SdlAudioBackend::Stop(VoiceId voice) {
  RecordingAudioBackend::Stop(voice);
  mixer_.Stop(voice);
}

void SdlAudioBackend::Pause(VoiceId voice) {
  RecordingAudioBackend::Pause(voice);
  mixer_.Pause(voice);
}

void SdlAudioBackend::Resume(VoiceId voice) {
  RecordingAudioBackend::Resume(voice);
  mixer_.Resume(voice);
}

void SdlAudioBackend::UpdateListener() {
  AudioSystem& audio = engine_.GetSystem<AudioSystem>();
  // Prepares new clips ahead of their first Play, so file reading and synthesis need not wait
  // until a sound is due. Comparing the counts skips the walk when the bank already holds at least
  // as many clips.
  if (audio.clipCount() > bank_.size())
    for (const AudioClipPtr& c : audio.clips()) Samples(c->name, c->length);
  Listener now = listener_;
  // Without a main camera the last known position and direction stay in force.
  if (Camera* cam = Camera::main(engine_)) {
    now.position = cam->transform().position();
    now.right = cam->transform().right();
  }
  // Sends a command only after a real move, so a still camera does not fill the queue.
  if (Distance(now.position, listener_.position) > 1e-3f ||
      Distance(now.right, listener_.right) > 1e-3f) {
    listener_ = now;
    mixer_.SetListener(now);
  }
}

// Opens the device before handing the backend over, so on failure the engine's current backend
// stays in place and null is returned. On success AudioSystem owns the backend, and the returned
// pointer is only a view of it.
SdlAudioBackend* InstallSdlAudio(Engine& engine) {
  const std::filesystem::path sounds = engine.GetSystem<AssetRoot>().dir() / "sounds";
  auto backend = std::make_unique<SdlAudioBackend>(engine, sounds);
  std::string error;
  if (!backend->Open(error)) {
    spdlog::warn("Audio: no sound device ({}); sounds are recorded, not played", error);
    return nullptr;
  }
  SdlAudioBackend* raw = backend.get();
  // Sets the listener and prepares the known clips before the first sound can arrive.
  raw->UpdateListener();
  engine.GetSystem<AudioSystem>().SetBackend(std::move(backend));
  return raw;
}

}  // namespace gp

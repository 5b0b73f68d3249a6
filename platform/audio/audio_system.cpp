/*
 * Holds the clips by name and passes each sound to the backend after checking its volume, bus and
 * times. Sources and PlayClipAtPoint both end in Start, so those rules are applied in one place.
 * The on_ array remembers the last answer for each bus; FollowSwitch refreshes it every frame and
 * before each sound, and tells the backend only about changes.
 */
#include "platform/audio/audio_system.h"

#include <cmath>

#include "platform/engine/log.h"

namespace gp {

AudioSystem::AudioSystem(Engine& engine) : EngineSystem(engine) {
  // A backend exists from construction on, which backend() relies on when it dereferences the
  // pointer.
  SetBackend(std::make_unique<RecordingAudioBackend>());
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) {
    spdlog::warn("AudioSystem: no backend given; recording instead");
    backend = std::make_unique<RecordingAudioBackend>();
  }
  backend_ = std::move(backend);
  // Null for any other kind of backend, so recorder() never outlives a replacement.
  recorder_ = dynamic_cast<RecordingAudioBackend*>(backend_.get());
  // A backend put in mid-run starts from the switches as they stand.
  for (int b = 0; b < kAudioBuses; ++b) backend_->SetBusMuted(static_cast<AudioBus>(b), !on_[b]);
}

void AudioSystem::SetBusSwitch(BusSwitch on) {
  switch_ = std::move(on);
  FollowSwitch();
}

void AudioSystem::FollowSwitch() {
  for (int b = 0; b < kAudioBuses; ++b) {
    const AudioBus bus = static_cast<AudioBus>(b);
    // An empty switch counts as on for every bus.
    const bool on = !switch_ || switch_(bus);
    if (on == on_[b]) continue;
    on_[b] = on;
    backend_->SetBusMuted(bus, !on);
  }
}

void AudioSystem::BeginFrame() {
  FollowSwitch();
}

AudioClipPtr AudioSystem::Clip(const std::string& name, float length) {
  // Checked before the lookup, so an unusable length is compared with an existing clip as 0.
  if (!std::isfinite(length) || length < 0.f) {
    spdlog::warn("Audio clip '{}': length {} is not usable; using 0", name, length);
    length = 0.f;
  }
  if (auto it = clips_.find(name); it != clips_.end()) {
    if (it->second->length != length)
      spdlog::warn("Audio clip '{}' already exists with length {}; keeping it (asked for {})", name,
                   it->second->length, length);
    return it->second;
  }
  auto clip = std::make_shared<const AudioClip>(AudioClip{name, length});
  clips_.emplace(name, clip);
  return clip;
}

AudioClipPtr AudioSystem::FindClip(std::string_view name) const {
  // The map is keyed by std::string, so the view is copied into one for the lookup.
  auto it = clips_.find(std::string(name));
  return it == clips_.end() ? nullptr : it->second;
}

std::vector<AudioClipPtr> AudioSystem::clips() const {
  std::vector<AudioClipPtr> out;
  out.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) out.push_back(clip);
  return out;
}

double AudioSystem::now() const {
  return engine().Time().realtimeSinceStartup();
}

VoiceId AudioSystem::Start(AudioPlayback playback) {
  // Comes before the clamp so that infinity turns silent too, instead of becoming full volume.
  if (!std::isfinite(playback.volume)) {
    spdlog::warn("Audio clip '{}': volume {} is not a number; playing silent", playback.clip,
                 playback.volume);
    playback.volume = 0.f;
  }
  playback.volume = Clamp01(playback.volume);
  // A switch flipped earlier in this frame already holds for this sound.
  FollowSwitch();
  // A sound on a switched-off bus is still started, only marked, so it can be heard once the bus
  // returns.
  playback.muted = !on_[static_cast<int>(playback.bus)];
  playback.time = engine().Time().time();
  playback.realtime = now();
  return backend_->Play(playback);
}

VoiceId AudioSystem::PlayClipAtPoint(const AudioClipPtr& clip, const Vec3& position, float volume,
                                     AudioBus bus) {
  if (!clip) {
    spdlog::warn("PlayClipAtPoint: no clip given");
    // Backends never hand out 0, so it can stand for no sound started.
    return 0;
  }
  AudioPlayback p;
  p.clip = clip->name;
  p.clipLength = clip->length;
  p.position = position;
  p.volume = volume;
  p.oneShot = true;
  p.bus = bus;
  return Start(std::move(p));
}

}  // namespace gp

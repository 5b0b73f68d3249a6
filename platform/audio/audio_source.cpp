/*
 * Plays one main clip and a list of one-shots, working out what still sounds from the audio clock
 * rather than from reports by the backend. Play and PlayOneShot pass CanPlay, fill an
 * AudioPlayback and hand it to AudioSystem::Start; stopping, pausing and resuming go straight to
 * the backend by voice. When a clip runs out, state_ stays Playing, so isPlaying compares the time
 * played with the length.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace gp {
namespace {
// Seconds of tolerance, so rounding in clock differences cannot keep a finished sound alive:
// 0.4999995 s into a 0.5 s clip already counts as its end.
constexpr double kEndSlack = 1e-6;
}

// Voice, state, times and one-shots are left at their defaults; a copy sharing voice_ could
// otherwise stop the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      bus(other.bus) {}

AudioSystem* AudioSource::system() const {
  return engine().FindSystem<AudioSystem>();
}

bool AudioSource::CanPlay(const AudioClipPtr& c, const char* what) const {
  if (!c) {
    spdlog::warn("AudioSource on {}: {} without a clip", gameObject().Path(), what);
    return false;
  }
  // Comes after the null check because the warning reads the clip's name.
  if (!isActiveAndEnabled()) {
    spdlog::warn(
        "AudioSource on {}: cannot {} '{}' while the source is disabled or its object "
        "inactive",
        gameObject().Path(), what, c->name);
    return false;
  }
  return true;
}

void AudioSource::Play() {
  if (!CanPlay(clip, "play")) return;
  AudioSystem& audio = engine().GetSystem<AudioSystem>();
  // The old voice must be stopped before voice_ is overwritten, as no other handle to it is kept
  // here. One-shots play on.
  if (voice_ != 0 && (isPlaying() || isPaused())) audio.backend().Stop(voice_);
  AudioPlayback p;
  p.clip = clip->name;
  p.clipLength = clip->length;
  p.source = gameObject().Path();
  p.position = transform().position();
  p.volume = volume;
  p.loop = loop;
  p.bus = bus;
  voice_ = audio.Start(std::move(p));
  state_ = State::Playing;
  startedAt_ = audio.now();
  playedBefore_ = 0;
}

void AudioSource::Stop() {
  AudioSystem* audio = system();
  if (audio) {
    if (voice_ != 0 && (isPlaying() || isPaused())) audio->backend().Stop(voice_);
    // One-shots past their length are skipped, having nothing left to silence.
    for (const OneShot& s : oneShots_)
      if (audio->now() - s.start + kEndSlack < s.length) audio->backend().Stop(s.voice);
  }
  // The reset runs even without an audio system, so the source ends up stopped either way.
  oneShots_.clear();
  voice_ = 0;
  state_ = State::Stopped;
  playedBefore_ = 0;
}

void AudioSource::Pause() {
  if (state_ != State::Playing) return;
  // Must be read before state_ changes, since played() counts the running stretch only while
  // Playing.
  playedBefore_ = played();
  state_ = State::Paused;
  if (AudioSystem* audio = system()) audio->backend().Pause(voice_);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  AudioSystem* audio = system();
  // Without an audio system the source stays paused and keeps its position.
  if (!audio) return;
  state_ = State::Playing;
  startedAt_ = audio->now();
  audio->backend().Resume(voice_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale) {
  if (!CanPlay(oneShotClip, "play a one-shot")) return;
  AudioSystem& audio = engine().GetSystem<AudioSystem>();
  const double now = audio.now();
  // Finished one-shots are dropped here, which keeps the list from growing while a source fires
  // many of them.
  std::erase_if(oneShots_,
                [now](const OneShot& s) { return now - s.start + kEndSlack >= s.length; });
  AudioPlayback p;
  p.clip = oneShotClip->name;
  p.clipLength = oneShotClip->length;
  p.source = gameObject().Path();
  p.position = transform().position();
  // Start clamps the product: 0.8 scaled by 2 gives 1.6 and goes out as 1.
  p.volume = volume * volumeScale;
  p.oneShot = true;
  p.bus = bus;
  oneShots_.push_back({audio.Start(std::move(p)), now, oneShotClip->length});
}

// Started at 10 s and paused at 12.5 s, playedBefore_ is 2.5; resumed at 20 s, the result at 21 s
// is 2.5 + 1 = 3.5.
double AudioSource::played() const {
  if (state_ != State::Playing) return playedBefore_;
  const AudioSystem* audio = system();
  return playedBefore_ + (audio ? audio->now() - startedAt_ : 0.0);
}

bool AudioSource::isPlaying() const {
  if (state_ != State::Playing || !clip) return false;
  // A looping clip has no end, but one of zero length never sounds.
  if (loop) return clip->length > 0.f;
  return played() + kEndSlack < clip->length;
}

float AudioSource::time() const {
  if (state_ == State::Stopped || !clip || clip->length <= 0.f) return 0.f;
  const double t = played();
  // Five seconds into a looping 2 s clip reads 1; without looping it stays at 2.
  if (loop) return static_cast<float>(std::fmod(t, clip->length));
  return static_cast<float>(std::min(t, static_cast<double>(clip->length)));
}

int AudioSource::oneShotsPlaying() const {
  const AudioSystem* audio = system();
  if (!audio) return 0;
  const double now = audio->now();
  return static_cast<int>(
      std::count_if(oneShots_.begin(), oneShots_.end(),
                    [now](const OneShot& s) { return now - s.start + kEndSlack < s.length; }));
}

VoiceId AudioSource::PlayClipAtPoint(Engine& engine, const AudioClipPtr& clip, const Vec3& position,
                                     float volume) {
  return engine.GetSystem<AudioSystem>().PlayClipAtPoint(clip, position, volume);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// The position is lost, so a source enabled again starts from the beginning, and only if
// playOnAwake is set.
void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::Reflect(ClassInfo& c) {
  c.Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause)
      .Computed<AudioSource>(
          "clip", [](const AudioSource& s) { return s.clip ? s.clip->name : std::string(); })
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Computed<AudioSource>("isPlaying", [](const AudioSource& s) { return s.isPlaying(); });
}

}  // namespace gp

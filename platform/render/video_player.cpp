/*
 * Works out a clip's playhead from a clock on demand, with no per-frame update. While playing, the
 * position is base_ plus the clock time since baseClock_ times the speed; in the other states it
 * is base_ alone. Pausing and changing speed therefore first fold the elapsed part into base_.
 */
#include "platform/render/video_player.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace gp {

double VideoPlayer::clockNow() const {
  return timeSource == TimeSource::GameTime ? Time().time() : Time().unscaledTime();
}

// With base_ 2, baseClock_ 10, speed 2 and a clock reading of 13, the playhead is 2 + 3 * 2 = 8.
double VideoPlayer::rawTime() const {
  if (state_ != State::Playing) return base_;
  return base_ + (clockNow() - baseClock_) * speed_;
}

// base_ must be taken first: time() still needs the old baseClock_, and moving that earlier would
// lose the elapsed stretch.
void VideoPlayer::Fold() {
  base_ = time();
  baseClock_ = clockNow();
}

// A length of 0 must return before fmod, which would give NaN. At raw time 12.5 a 5-second clip
// reads 2.5 when looping and 5 when not.
double VideoPlayer::time() const {
  const double t = rawTime();
  if (length <= 0) return 0;
  if (isLooping) return std::fmod(t, length);
  return std::min(t, length);
}

bool VideoPlayer::isPlaying() const {
  if (state_ != State::Playing || length <= 0) return false;
  return isLooping || rawTime() + 1e-6 < length;
}

void VideoPlayer::Play() {
  if (!isActiveAndEnabled()) {
    spdlog::warn(
        "VideoPlayer on {}: Play ignored while the player is disabled or its object is "
        "inactive",
        gameObject().Path());
    return;
  }
  // state_ stays Playing after a clip that does not loop runs out, so isPlaying() must be asked
  // too, or such a clip could not be started again.
  if (state_ == State::Playing && isPlaying()) return;
  // Stopped, or at the end of a clip that does not loop: from the top.
  if (state_ != State::Paused || base_ + 1e-6 >= length) base_ = 0;
  baseClock_ = clockNow();
  state_ = State::Playing;
}

void VideoPlayer::Pause() {
  if (state_ != State::Playing) return;
  Fold();
  state_ = State::Paused;
}

void VideoPlayer::Stop() {
  state_ = State::Stopped;
  base_ = 0;
}

void VideoPlayer::SetTime(double seconds) {
  if (!std::isfinite(seconds)) {
    spdlog::warn("VideoPlayer on {}: time {} is not a number; ignored", gameObject().Path(),
                 seconds);
    return;
  }
  base_ = std::clamp(seconds, 0.0, std::max(length, 0.0));
  baseClock_ = clockNow();
}

void VideoPlayer::SetPlaybackSpeed(float speed) {
  if (!std::isfinite(speed) || speed < 0.f) {
    spdlog::warn("VideoPlayer on {}: playback speed {} is not usable; using 0", gameObject().Path(),
                 speed);
    speed = 0.f;
  }
  // The time played so far must count at the old speed; without the fold the new speed would apply
  // back to baseClock_ and the playhead would jump.
  if (state_ == State::Playing) Fold();
  speed_ = speed;
}

void VideoPlayer::OnEnable() {
  if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
  Stop();
}

void VideoPlayer::Reflect(ClassInfo& c) {
  c.Method("Play", &VideoPlayer::Play)
      .Method("Pause", &VideoPlayer::Pause)
      .Method("Stop", &VideoPlayer::Stop)
      .Method("SetPlaybackSpeed", &VideoPlayer::SetPlaybackSpeed)
      .Field("clip", &VideoPlayer::clip)
      .Field("length", &VideoPlayer::length)
      .Computed<VideoPlayer>("isPlaying", [](const VideoPlayer& v) { return v.isPlaying(); })
      .Computed<VideoPlayer>("time", [](const VideoPlayer& v) { return v.time(); })
      .Computed<VideoPlayer>("playbackSpeed",
                             [](const VideoPlayer& v) { return v.playbackSpeed(); });
}

}  // namespace gp

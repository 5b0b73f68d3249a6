#pragma once
#include <string>

#include "platform/engine/component.h"

namespace gp {

/// Plays a video clip. Headless there are no frames; the playhead advances by game time times
/// `playbackSpeed()` (so a paused game, time scale 0, holds it), or by unscaled time when told
/// to. A source that is disabled or whose object goes inactive stops and rewinds.
class VideoPlayer : public Component {
  GP_COMPONENT(VideoPlayer)

  enum class TimeSource { GameTime, UnscaledTime };

  std::string clip;
  /// Clip length in seconds.
  double length = 0;
  bool isLooping = false;
  /// Plays each time the player becomes enabled on an active object.
  bool playOnAwake = true;
  TimeSource timeSource = TimeSource::GameTime;

  /// Starts or resumes. Ignored (with a warning) while disabled or inactive.
  void Play();
  /// Holds the playhead where it is.
  void Pause();
  /// Stops and rewinds to 0.
  void Stop();
  /// Playing and not past the end (a looping clip never ends).
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  /// Seconds into the clip.
  double time() const;
  /// Moves the playhead; clamped to 0..length.
  void SetTime(double seconds);

  float playbackSpeed() const { return speed_; }
  /// Negative or broken speeds read as 0, with a warning.
  void SetPlaybackSpeed(float speed);

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(ClassInfo& c);

 private:
  enum class State { Stopped, Playing, Paused };
  double clockNow() const;
  /// Playhead before wrapping or clamping.
  double rawTime() const;
  void Fold();

  State state_ = State::Stopped;
  float speed_ = 1.f;
  double base_ = 0;       // playhead when the clock reading below was taken
  double baseClock_ = 0;  // clock reading of the last start, speed change or seek
};

}  // namespace gp

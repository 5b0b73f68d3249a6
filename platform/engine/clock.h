#pragma once
#include <cstdint>

namespace gp {

/// Game and real time. Game frame time is real frame time (capped at 1/3 s) times the time
/// scale; physics steps are 0.02 s of game time. Inside FixedUpdate `deltaTime` reads the step.
class Clock {
 public:
  static constexpr double kFixedStep = 0.02;
  static constexpr double kMaxFrameTime = 1.0 / 3.0;

  float deltaTime() const { return static_cast<float>(inFixedStep_ ? kFixedStep : deltaTime_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
  float fixedDeltaTime() const { return static_cast<float>(kFixedStep); }
  float timeScale() const { return timeScale_; }
  /// Negative scales read as 0.
  void SetTimeScale(float s) { timeScale_ = s < 0.f ? 0.f : s; }
  /// Game time at the start of this frame.
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  /// Real time since the engine started, uncapped (virtual in headless runs).
  double realtimeSinceStartup() const { return realtime_; }
  /// Game time of the current or last physics step.
  double fixedTime() const { return fixedTime_; }
  std::int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class Engine;
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  float timeScale_ = 1.f;
  double time_ = 0;
  double unscaledTime_ = 0;
  double realtime_ = 0;
  double fixedTime_ = 0;
  double accumulator_ = 0;
  std::int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace gp

#pragma once
#include "platform/engine/engine.h"

namespace gp {

/// The handset itself. This platform has no vibration motor, so a vibration is recorded (how
/// many, and the game time of the last one) for tests and the run log.
class Device : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;

  void Vibrate();
  int vibrationCount() const { return vibrations_; }
  /// Game time of the last vibration; negative before the first.
  double lastVibrationTime() const { return lastVibration_; }

 private:
  int vibrations_ = 0;
  double lastVibration_ = -1;
};

}  // namespace gp

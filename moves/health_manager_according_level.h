#pragma once
// The per-level tuning of the easy ladder: AI pacing, combo damage and the coins a win pays.
#include "common/types.h"

namespace grapplore {

/// Per-level tuning of the easy mode.
class HealthManagerAccordingLevel : public gp::Component {
  GP_COMPONENT(HealthManagerAccordingLevel)

 public:
  float delayTime = 3.f;
  float comboPowerLess = 6.f;
  float hammerPowerLess = 8.f;
  float chairPowerLess = 5.f;
  int coins = 300;

  static inline gp::Ref<HealthManagerAccordingLevel> h_Instance;

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void AllLevelsHealthManager();

  struct Tuning {
    float delayTime;
    float comboPowerLess;
    int coins;
  };
  /// The easy ladder's tuning of a level index, or null outside 0..24.
  static const Tuning* TuningOf(int levelIndex);
};

}  // namespace grapplore

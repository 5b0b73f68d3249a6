#pragma once
// The autopilot's part with the services: it agrees to the privacy notice, waits out an ad and
// closes it as a person would (a rewarded one only once its reward is earned), taps retry on
// the no-internet panel and answers the rating popup with Later.
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/engine/engine.h"

namespace grapplore {

struct ServicesPilotSettings {
  double readSeconds = 1.5;        // looking at the notice before agreeing
  double afterAdSeconds = 0.8;     // from the end of an ad's count-down to the tap on close
  double retryEverySeconds = 3.0;  // taps on retry while the device stays offline
  // A device that stays offline holds the game for good: after this many retries and this much
  // wall time the autopilot gives up, so an unattended run ends instead of waiting forever.
  int giveUpAfterRetries = 10;
  double giveUpAfterWallSeconds = 30.0;
};

class ServicesPilot {
 public:
  explicit ServicesPilot(ServicesPilotSettings settings = {}) : settings_(settings) {}

  /// Feeds this frame's touch to whichever service screen is up; true while one holds the game
  /// (the rest of the autopilot then keeps its hands off).
  bool BeforeFrame(gp::Engine& engine);
  /// True once the no-internet panel outlasted every retry (see the settings).
  bool gaveUpOffline() const { return gaveUpOffline_; }

 private:
  bool TapAfter(gp::Engine& engine, const std::string& path, double& since, double wait);

  ServicesPilotSettings settings_;
  bool fingerDown_ = false;
  gp::Vec2 at_{0.f};
  double noticeSince_ = -1, adDoneSince_ = -1, offlineSince_ = -1, rateSince_ = -1;
  int offlineRetries_ = 0;
  std::chrono::steady_clock::time_point offlineWallStart_{};
  bool gaveUpOffline_ = false;
};

}  // namespace grapplore

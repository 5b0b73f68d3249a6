#pragma once
// The headless fixture: an engine on a virtual clock with a fixed seed, a scene built in a few
// lines, frame and second stepping, and the log captured. Failed links by method name are fatal
// while it lives, whatever the build type, so a test scene with a misspelt handler dies with
// the message.
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/links.h"
#include "platform/engine/log.h"
// Tests look at what the schedulers hold.
#include "platform/engine/scheduler.h"

namespace gp::test {

class Headless {
 public:
  explicit Headless(std::uint64_t seed = 1, double frameSeconds = 1.0 / 60.0)
      : engine_(std::make_unique<Engine>(EngineOptions{seed})), dt_(frameSeconds) {
    SetLinkFailureFatal(true);
  }
  ~Headless() {
    engine_.reset();
    SetLinkFailureFatal(linksWereFatal_);
  }
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  Engine& engine() { return *engine_; }
  LogCapture& log() { return log_; }
  double frameSeconds() const { return dt_; }

  /// Registers `build` as scene `name` and loads it; the scene is built and woken when this
  /// returns (one frame has run, so nothing in it has started yet).
  void LoadScene(const std::string& name, SceneBuilder build, int buildIndex = -1) {
    engine_->RegisterScene(name, buildIndex < 0 ? nextIndex_++ : buildIndex, std::move(build));
    engine_->LoadScene(name);
    StepFrames(1);
  }

  void StepFrames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(dt_);
  }
  /// Real seconds, rounded to whole frames.
  void StepSeconds(double seconds) { StepFrames(static_cast<int>(std::lround(seconds / dt_))); }
  /// Steps until `done` holds or `maxSeconds` of real time pass; true when it held.
  bool StepUntil(const std::function<bool()>& done, double maxSeconds) {
    const int limit = static_cast<int>(std::lround(maxSeconds / dt_));
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine_->Frame(dt_);
    }
    return done();
  }

 private:
  bool linksWereFatal_ = LinkFailureFatal();
  LogCapture log_;  // first, so it outlives the engine's teardown lines
  std::unique_ptr<Engine> engine_;
  double dt_;
  int nextIndex_ = 100;
};

}  // namespace gp::test

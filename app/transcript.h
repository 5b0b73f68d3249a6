#pragma once
// The run transcript: the game's info lines on stdout, each stamped with the game time, so a
// person can follow a headless match. Warnings and errors stay on stderr.
#include <memory>

namespace gp {
class Engine;
}

namespace grapplore {

class Transcript {
 public:
  /// Starts printing; stops (and lets stderr take info lines again) when destroyed.
  explicit Transcript(gp::Engine& engine);
  ~Transcript();
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace grapplore

#pragma once
#include <cstddef>
#include <vector>

#include "platform/engine/engine.h"

namespace gp {

/// Something the tween phase moves: tweens and path followers. A copy (Instantiate) starts
/// unregistered; the copy registers itself when it is enabled.
class TweenDriven {
 public:
  TweenDriven() = default;
  TweenDriven(const TweenDriven&) {}
  TweenDriven& operator=(const TweenDriven&) { return *this; }
  virtual ~TweenDriven() = default;

  /// One step of `dt` seconds of game time.
  virtual void Advance(float dt) = 0;

 private:
  friend class TweenSystem;
  std::ptrdiff_t slot_ = -1;
};

/// Runs after the animators and before LateUpdate: advances every running tween and path
/// follower by the frame's game time, so they stop at time scale 0 and stretch under slow
/// motion.
class TweenSystem : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;

  void Tween(float dt) override;

  void Register(TweenDriven& item);
  void Unregister(TweenDriven& item);
  std::size_t runningCount() const { return live_; }

 private:
  void Compact();

  std::vector<TweenDriven*> items_;
  std::size_t live_ = 0;
  bool holes_ = false;
  int depth_ = 0;
};

}  // namespace gp

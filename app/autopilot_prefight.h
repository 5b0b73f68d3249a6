#pragma once
// The autopilot before the bell: it taps OK on the objective, picks an entrance style (buying it
// when it is priced and affordable), picks its combos, taps let's-fight and watches or skips the
// entrance, the way a player would, through the screens' own buttons.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace gp {
class Engine;
class GameObject;
}  // namespace gp

namespace grapplore {

struct PreFightSettings {
  /// The entrance style to pick: 0 dance, 1 car, 2 run-in; -1 each in turn, match by match.
  int style = 0;
  /// Skip the entrance this many seconds after it starts; below 0 it is watched to the end.
  double skipAfterSeconds = -1.0;
  /// The combos to pick (1 to 5), in order; empty keeps the loadout as the panel opens.
  std::vector<int> combos = {};
  /// Real seconds between one tap and the next, and between looks at a screen that asks for
  /// nothing yet, as a person reads the screen.
  double tapGapSeconds = 0.25;
};

class PreFightPilot {
 public:
  explicit PreFightPilot(PreFightSettings settings = {}) : settings_(std::move(settings)) {}

  /// Looks at the pre-fight screens and feeds this frame's touch; true while they hold the
  /// match (the playable ring not yet active).
  bool BeforeFrame(gp::Engine& engine);
  /// The style this match picks.
  int StyleNow() const;

 private:
  void Tap(gp::Engine& engine, gp::GameObject* button);
  bool Next(gp::Engine& engine);

  PreFightSettings settings_;
  std::uint64_t sceneLoads_ = ~0ull;
  int matches_ = -1;
  bool fingerDown_ = false;
  gp::Vec2 at_{0.f};
  double nextTapAt_ = 0;
  double entranceSeenAt_ = -1;
  bool fallbackToDance_ = false;
  bool inTheRing_ = false;  // this scene's pre-fight is over
};

}  // namespace grapplore

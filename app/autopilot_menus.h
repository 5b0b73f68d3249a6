#pragma once
// The autopilot's way through the menus: from the main menu to a match, tapping as a person
// would, one look every so often.
#include <cstdint>
#include <string>

#include "platform/engine/math.h"

namespace gp {
class Engine;
class GameObject;
}  // namespace gp

namespace grapplore {

struct MenuPilotSettings {
  /// Seconds between two taps: a person reads the screen before tapping.
  double lookSeconds = 0.5;
  /// On the character screen, buy the cheapest locked wrestler the balance covers; else keep
  /// the wrestler the player already has.
  bool buyWrestlers = true;
};

class MenuPilot {
 public:
  explicit MenuPilot(MenuPilotSettings settings = {}) : settings_(settings) {}

  /// In a menu scene, taps its way on; true when the scene was a menu (the match autopilot has
  /// nothing to do there).
  bool BeforeFrame(gp::Engine& engine);

  /// The wrestler the pilot takes on the character screen: the cheapest locked one the balance
  /// covers when buying is on, else the one stored as the player's when it is owned, else 0.
  static int ChooseWrestler(gp::Engine& engine, bool buy);
  /// The level the pilot picks: the newest unlocked one, 1-based.
  static int ChooseLevel(gp::Engine& engine);

 private:
  /// The path of the next widget to tap on the active menu, or empty for none.
  std::string NextTap(gp::Engine& engine);
  void Tap(gp::Engine& engine, gp::GameObject& widget);

  MenuPilotSettings settings_;
  std::uint64_t sceneLoads_ = ~0ull;
  double nextLook_ = 0;
  bool pressed_ = false;
  gp::Vec2 pressedAt_{0.f};
  bool refused_ = false;  // a purchase was refused on this visit: keep the own wrestler
  bool bought_ = false;   // a wrestler was bought on this visit: take it, buy no other
};

}  // namespace grapplore

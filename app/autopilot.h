#pragma once
// Plays the player's side of a match the way a person would: only through the touch controls
// (the joystick area and the four buttons), with one finger, reacting with a human delay.
#include <cstdint>
#include <string>
#include <string_view>

#include <optional>

#include "app/autopilot_menus.h"
#include "app/autopilot_prefight.h"
#include "app/autopilot_services.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"

namespace gp {
class Engine;
class GameObject;
}  // namespace gp

namespace grapplore {

struct AutopilotSettings {
  /// Seconds between looking at the fight and acting on it.
  double reactionSeconds = 0.18;
  /// Chance to defend (block or dodge) against an attack seen coming.
  float defendChance = 0.5f;
  /// Of the defences, the share that dodges rather than blocks.
  float dodgeShare = 0.3f;
  /// Chance that an attack is a kick rather than a punch.
  float kickShare = 0.35f;
  /// Distance at which the player stops walking in and starts attacking.
  float engageDistance = 1.1f;
  /// False: a player who only walks in and never swings (tests use it to lose a match).
  bool attacks = true;
  /// The defend window: true taps it on purpose when the marker is well off the target.
  bool missDefends = false;
  /// False: never takes the hammer or the furniture when they are offered.
  bool weapons = true;
  /// Before the bell: the entrance style, the loadout, watching or skipping the entrance.
  PreFightSettings preFight{};
  /// The service screens: the notice, the ads, the no-internet hold and when to give up on it.
  ServicesPilotSettings services{};
};

class Autopilot {
 public:
  Autopilot(std::uint64_t seed, AutopilotSettings settings = {});

  /// Looks at the match and feeds this frame's touches to the engine's input.
  void BeforeFrame(gp::Engine& engine);
  /// After a loss: tap Restart on the fail panel (true), or leave the panel open.
  void SetRestartAfterLoss(bool on) { restartAfterLoss_ = on; }
  /// True once the game has been held offline past every retry.
  bool gaveUpOffline() const { return services_.gaveUpOffline(); }

 private:
  enum class Finger { Free, Stick, Button };
  void Press(gp::Engine& engine, std::string_view path, double holdSeconds);
  void Release(gp::Engine& engine);
  void Drag(gp::Engine& engine, gp::Vec2 direction);
  bool Locate(gp::Engine& engine);
  /// Answers whatever panel is open; true when one is (the fight waits behind it).
  bool HandlePanels(gp::Engine& engine);
  void Tap(gp::Engine& engine, gp::GameObject* button);
  // The special moves (autopilot_moves.cpp): true when the finger was used.
  bool PlayDefend(gp::Engine& engine);
  bool PlayWeapons(gp::Engine& engine, float distance, double now);

  AutopilotSettings settings_;
  MenuPilot menus_;
  PreFightPilot preFight_;
  ServicesPilot services_;
  gp::RandomGenerator random_;
  Finger finger_ = Finger::Free;
  std::string heldButton_;
  gp::Vec2 heldAt_{0.f};
  double releaseAt_ = 0;
  double nextLook_ = 0;
  double cooldownUntil_ = 0;
  double comboRetryAt_ = 0;
  double weaponRetryAt_ = 0;
  gp::Vec2 stickCentre_{0.f};
  gp::Vec2 stickDirection_{0.f};
  float stickReach_ = 100.f;
  std::string lastThreat_;
  std::uint64_t sceneLoads_ = ~0ull;
  bool located_ = false;
  bool restartAfterLoss_ = false;
  bool claimed_ = false;
  bool restarted_ = false;
};

}  // namespace grapplore

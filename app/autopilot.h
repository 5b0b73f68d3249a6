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

/// How the autopilot plays. The defaults are an average player: it blocks or dodges a fair share
/// of what it sees coming, and while the fight goes its way it plays loose (leaves openings, takes
/// hits, lets the combos and the ringside items be) until it finds itself in trouble, from when
/// on it plays its best to the end of the match. So a match goes the way it does for most
/// players: the opponent's combos and items come up, and the player fights back from low health.
/// `Skilled()` is a player who is never careless.
struct AutopilotSettings {
  /// Seconds between looking at the fight and acting on it.
  double reactionSeconds = 0.18;
  /// Chance to defend (block or dodge) against an attack seen coming.
  float defendChance = 0.3f;
  /// Of the defences, the share that dodges rather than blocks.
  float dodgeShare = 0.3f;
  /// Chance that an attack is a kick rather than a punch.
  float kickShare = 0.35f;
  /// Distance at which the player stops walking in and starts attacking.
  float engageDistance = 1.1f;
  /// Seconds of rest after an attack: at least `attackPause`, plus up to `attackPauseSpread`.
  double attackPause = 0.6;
  double attackPauseSpread = 0.8;
  /// Between attacks the player steps back towards the middle of the ring when it stands
  /// farther than this from it (along either side; combos only start away from the
  /// ropes); below 0 it stays where the fight took it.
  float middleReach = 0.7f;
  /// Loose play: while its health is more than `comfortLead` above the opponent's (a negative
  /// lead: up to that much below), the player ...
  float comfortLead = -30.f;
  /// ... defends with this chance,
  float looseDefendChance = 0.f;
  /// ... rests this many times longer between attacks,
  float loosePauseFactor = 12.f;
  /// ... lets this share of its looks go by doing nothing, and takes no combo or item.
  float looseLapseChance = 0.5f;
  /// Health below which the player is in trouble: from then on it plays its best.
  float troubleBelow = 13.f;
  /// Health below which, in a tag team, the wrestler in the ring hands over to a fresher partner.
  float tagOutHealth = 12.f;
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

  /// A player who is never careless: defends half of what it sees, attacks at its own pace from
  /// the bell, takes every combo and item, tags out early.
  static AutopilotSettings Skilled() {
    AutopilotSettings s;
    s.defendChance = 0.5f;
    s.middleReach = -1.f;
    s.comfortLead = 1000.f;
    s.tagOutHealth = 45.f;
    return s;
  }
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
  /// Away from the middle of the ring: the stick that walks the fighter back towards it.
  std::optional<gp::Vec2> StickToMiddle(gp::GameObject* me) const;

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
  // The ring as the player sees it: the middle and the distance from it to the ropes.
  gp::Vec3 ringCentre_{0.f};
  float ringHalf_ = 0.f;
  std::string lastThreat_;
  std::uint64_t sceneLoads_ = ~0ull;
  bool located_ = false;
  bool restartAfterLoss_ = false;
  bool claimed_ = false;
  bool restarted_ = false;
  bool inTrouble_ = false;  // this match has been hard: it plays its best to the end
};

}  // namespace grapplore

#pragma once
// The combo manager's ring with the special moves' parts of the match scene: the ringside
// furniture, the exit points, the weapon and defend controls and every actor's hammer, throw and
// target parts, on the game's move controllers.
#include "moves/chair_table_attack_manager.h"
#include "moves/chair_target.h"
#include "moves/entery.h"
#include "moves/hammer_manager.h"
#include "moves/weapon_offer.h"
#include "platform/ui/slider.h"
#include "scenes/gameplay_weapons.h"
#include "scenes/scenes.h"
#include "tests/support/test_ring.h"

namespace grapplore::test {

// Built before the ring, which fills it while it builds the scene.
struct MovesPartsHolder {
  MovesParts moves;
};

/// The combo manager's ring on the game's controllers, so the moves' clips run their events.
inline RingOptions MovesMatch() {
  RingOptions o = ComboMatch();
  o.gameControllers = true;
  return o;
}

struct MovesRing : MovesPartsHolder, TestRing {
  static RingOptions Options(RingOptions o, MovesParts* parts) {
    o.build = [parts](TestRing& r) {
      EnsureAnimationAssets(r.engine());
      kit::Kit b(r.engine());
      gp::GameObject* hud = b.Obj("MovesHUD");
      hud->AddComponent<gp::Canvas>();
      *parts = BuildMatchMoves(b, {.combos = r.combos,
                                   .roster = r.roster,
                                   .manager = r.fk,
                                   .arena = b.Obj("MovesArena"),
                                   .controls = b.Obj("MovesControls", hud),
                                   .hud = hud,
                                   .matHeight = 0.f});
    };
    return o;
  }
  explicit MovesRing(RingOptions o = MovesMatch()) : TestRing(Options(std::move(o), &moves)) {}

  gp::Slider* TargetBar() { return moves.defendTarget->GetComponent<gp::Slider>(); }
  gp::Slider* MarkerBar() { return moves.defendMarker->GetComponent<gp::Slider>(); }
  Defends& defends() { return *moves.defends; }

  /// Runs an opponent's combo up to its hand-over to the defend window (0.6 s after the
  /// contact), with the player at `health` at that moment whatever the throw took meanwhile.
  void EnemyComboAt(float health) {
    players[0].stats->Health = health;
    UseCombo("Combo1");
    ASSERT_TRUE(StartCombo("Enemy"));
    BringActorsTogether();
    ASSERT_TRUE(StepUntil([&] { return !combos->IsInvoking("WaitForPause"); }, 1.0));
    players[0].stats->Health = health;
  }
  /// Steps until the defend window is open.
  bool OpenWindow(float health = 25.f) {
    EnemyComboAt(health);
    return StepUntil([&] { return moves.defends->counterOne; }, 1.5);
  }
};

}  // namespace grapplore::test

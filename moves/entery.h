#pragma once
// A ring exit point: a fighter who touches it is walked back in. Two seconds after the touch the
// fighters give way to their combo actors; the one who went out climbs back in while the other
// walks to the exit's target point, and once the two meet the fight goes on. A fighter found past
// the exit point without touching it (thrown over it, or out through a corner) is walked back in
// the same way.
#include "common/types.h"

namespace gp {
struct Collision;
}

namespace grapplore {

class Entery : public gp::Component {
  GP_COMPONENT(Entery)

 public:
  bool isComboOnExitPoint = false;
  bool enemyCenterTarget = true;
  bool playerCenterTarget = true;
  ObjRef target;

  float meetDistance = 1.2f;    // the actors this close end the re-entry
  float arriveDistance = 0.8f;  // an actor this close to the target stops walking
  /// The one who went out counts as back in within this distance of the target (the target
  /// stands this far inside the ropes).
  float backInDistance = 1.6f;

  static void Reflect(gp::ClassInfo& c);
  void OnCollisionEnter(gp::Collision& collision) override;
  void Update() override;

  void EntryForPlayer();
  void EntryForEnemy();
  void TargetFinder();
  void DelayForHammerRegain();

 private:
  /// Starts the re-entry of `fighter` when it is one of the two in open play.
  void TryBegin(gp::GameObject* fighter);
  /// True when `fighter` stands past this exit point, on the far side from its target.
  bool Beyond(const gp::GameObject* fighter);
  void Begin(const char* call);
  void Drop();

  bool playerWentOut_ = false;
  // Where this exit stands and which way is out, as last worked out, and the poses it was
  // worked out from: exits stand still, and the check runs every frame.
  std::uint64_t placedAt_ = 0, targetPlacedAt_ = 0;
  bool placed_ = false;
  gp::Vec3 at_{0.f}, outwards_{0.f};
};

}  // namespace grapplore

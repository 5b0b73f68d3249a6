#pragma once
// A combo actor's side of the hammer attack: the hammer clips' events land here. The actor's tag
// says whose side it is on.
#include "common/types.h"

namespace grapplore {

class HammerManager : public gp::Component {
  GP_COMPONENT(HammerManager)

 public:
  ObjRef hammer;    // the prop in this actor's hand
  ObjRef vfxPoint;  // where this actor's impact effects appear
  bool isLowerReaction = false;

  static void Reflect(gp::ClassInfo& c);
  void Start() override;

  void HammerPicked();
  void ReactionOnHammerHit();
  void SmallHitVFX();
  void LargeHitVFX();
  void OnHammerAttackHappend();
  void WaitForHeavyAttack();
  void IdleStateAfterReaction();
  void GettingDownOnHammer();
  void DelayForHammerRegain();

 private:
  void Hurt(gp::GameObject* fighter, float damage);
  gp::GameObject* OwnSide() const;
  gp::GameObject* OtherSide() const;
};

}  // namespace grapplore

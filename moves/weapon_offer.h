#pragma once
// When the weapons are offered: the player's hammer button once the fight has run a while, the
// furniture button while an item lies within the player's reach, and the opponent's own tries
// at a weapon at a steady pace.
#include "common/types.h"

namespace grapplore {

class FKManage;

class WeaponOffer : public gp::Component {
  GP_COMPONENT(WeaponOffer)

 public:
  ObjRef hammerButton;
  ObjRef furnitureButton;
  gp::Ref<FKManage> manager;
  float hammerAfterSeconds = 25.f;     // of open fighting before the hammer is offered
  float furnitureAfterSeconds = 12.f;  // the same for the furniture
  float enemyTryEvery = 9.f;           // seconds of open fighting between the opponent's tries

  static void Reflect(gp::ClassInfo& c);
  void Update() override;

  /// The fight is open: the round runs, both fighters stand in the ring and no scripted move
  /// owns them.
  bool OpenFight() const;
  bool FurnitureWithinReach() const;

 private:
  float fightSeconds_ = 0.f;
  float nextEnemyTry_ = 0.f;
};

}  // namespace grapplore

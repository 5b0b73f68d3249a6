#pragma once
// The thrown furniture, on each combo actor: the throw (an event of the attacker's clip) spawns
// a flying copy of the item within reach and pushes it at the victim until it hits; a chair or a
// table breaks, the game runs at half speed for 2 s and the victim loses health.
#include "common/types.h"

namespace grapplore {

class ChairTableAttackManager : public gp::Component {
  GP_COMPONENT(ChairTableAttackManager)

 public:
  ObjRef brokerChair;
  ObjRef Chair2;
  ObjRef throwingObjChairTemplate;
  ObjRef iRonStandBrokable;
  ObjRef Table2;
  ObjRef throwingObjTableTemplate;
  ObjRef Stair2;
  ObjRef throwingObjStairTemplate;
  bool isChairMoving = false;
  ObjRef b_Chair;
  ObjRef gm;
  ObjRef vfx;

  float throwForce = 35.f;   // along the item's forward, every frame of its flight
  float hitDistance = 0.4f;  // from the victim's target point
  /// An item that has not reached its target by then has missed and drops where it is.
  float maxFlightSeconds = 3.f;
  float slowMotionSeconds = 2.f;

  static void Reflect(gp::ClassInfo& c);
  void Update() override;

  void InitializingObject();
  void WaitForFallDown();
  void WaitForFallDown2();

 private:
  void Drop();
  void EndSlowMotion();
  void Impact(gp::GameObject* target, gp::GameObject* victimActor);

  std::string thrower_;  // "Player" or "Enemy" for the item in flight
  float flightTime_ = 0.f;
};

}  // namespace grapplore

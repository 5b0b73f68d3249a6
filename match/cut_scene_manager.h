#pragma once
// The car entrance: the car drives the player's wrestler in along its path.
#include "match/entrance_cut.h"

namespace grapplore {

class CutSceneManager : public EntranceCut {
  GP_COMPONENT(CutSceneManager)

 public:
  ObjRef car;  // carries the path follower

  static void Reflect(gp::ClassInfo& c);
  void Start() override;

  void WaitingForOn();
  void WaitForPlay();

 protected:
  const EntrancePoses& Poses() const override;
};

}  // namespace grapplore

#pragma once
// The dance entrance: the wrestlers dance on their marks while the camera circles them.
#include "match/entrance_cut.h"

namespace grapplore {

class SecondCutManager : public EntranceCut {
  GP_COMPONENT(SecondCutManager)

 public:
  static void Reflect(gp::ClassInfo& c);
  void Start() override;

  void WaitingForOn();
  void WaitForPlay();

 protected:
  const EntrancePoses& Poses() const override;
};

}  // namespace grapplore

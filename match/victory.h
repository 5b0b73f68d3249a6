#pragma once
// A run-in wrestler's reactions to the trigger volumes along the aisle: the foot of the ring
// stairs, the camera changes and the end of the run.
#include "common/types.h"

namespace grapplore {

class Victory : public gp::Component {
  GP_COMPONENT(Victory)

 public:
  ObjRef entryPoint;  // where the side's lead lands at the ring stairs
  ObjRef entrSecond;  // where the side's second wrestler lands

  static void Reflect(gp::ClassInfo& c);
  void OnTriggerEnter(gp::Collider& other) override;

  void PlaceObj();

 private:
  gp::Coroutine WaitForEntry();
  gp::Coroutine WaitForGamePlay();
};

}  // namespace grapplore

#pragma once
// A combo actor's marks for the furniture attacks: the point thrown items fly at, the point the
// match camera turns to, and the clip end that finishes the attack.
#include "common/types.h"

namespace grapplore {

class ChairTarget : public gp::Component {
  GP_COMPONENT(ChairTarget)

 public:
  ObjRef chairTarget;
  ObjRef cameraTarget;

  static void Reflect(gp::ClassInfo& c);
  void AnimationComplete();
};

}  // namespace grapplore

#pragma once
// The registry of the match's impact effect objects.
#include "common/types.h"

namespace grapplore {

/// Registry of the impact effect objects.
class VFXManager : public gp::Component {
  GP_COMPONENT(VFXManager)

 public:
  ObjRef punch_VFX, kick_VFX, combo1_VFX, combo2_VFX, combo3_VFX, c_Attack, combo, playerChange;
  static inline gp::Ref<VFXManager> vfx_Instance;

  void Start() override;
};

}  // namespace grapplore

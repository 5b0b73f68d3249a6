#pragma once
// A crowd member's animation: clapping, celebrating, which loop it plays.
#include "common/types.h"

namespace grapplore {

class CrowdState : public gp::Component {
  GP_COMPONENT(CrowdState)

 public:
  gp::Ref<gp::Animator> Anim;
  int ID = 0;
  bool Clap = false;
  bool Celeberate = false;

  void Start() override;
};

}  // namespace grapplore

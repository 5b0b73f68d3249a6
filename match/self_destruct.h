#pragma once
// Destroys its object a while after it starts.
#include "common/types.h"

namespace grapplore {

class SelfDestruct : public gp::Component {
  GP_COMPONENT(SelfDestruct)

 public:
  float selfdestruct_in = 4.f;
  void Start() override;
};

}  // namespace grapplore

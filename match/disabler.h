#pragma once
// Switches its object off a while after it starts.
#include "common/types.h"

namespace grapplore {

class Disabler : public gp::Component {
  GP_COMPONENT(Disabler)

 public:
  float time = 1.11f;
  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Disabl();
};

}  // namespace grapplore

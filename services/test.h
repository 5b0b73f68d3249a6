#pragma once
// A diagnostic: the blend shapes under its object, as one warning.
#include "common/types.h"

namespace grapplore {

/// Lists the blend shapes of every skinned mesh under its object, once, as a warning.
class Test : public gp::Component {
  GP_COMPONENT(Test)

 public:
  void Start() override;
};

}  // namespace grapplore

#pragma once
// Marks the run-in entrance's root; it does nothing by itself.
#include "common/types.h"

namespace grapplore {

class ThirdrdCutScene : public gp::Component {
  GP_COMPONENT(ThirdrdCutScene)
};

}  // namespace grapplore

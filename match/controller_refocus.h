#pragma once
// Keeps a control of a menu selected, for navigation without touch.
#include "common/types.h"

namespace grapplore {

/// Keeps a control selected in a menu for navigation without touch.
class ControllerRefocus : public gp::Component {
  GP_COMPONENT(ControllerRefocus)

 public:
  ObjRef Menu;
  void Update() override;
};

}  // namespace grapplore

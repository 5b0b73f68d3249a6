#pragma once
// A panel opened and closed by buttons elsewhere on the screen.
#include "common/types.h"

namespace grapplore {

/// Shows or hides its own object: the open button and the close button of a panel call it.
class PanelSwitch : public gp::Component {
  GP_COMPONENT(PanelSwitch)

 public:
  static void Reflect(gp::ClassInfo& c);
  void Open();
  void Close();
};

}  // namespace grapplore

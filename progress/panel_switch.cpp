/*
 * Switches its own object on and off, with both actions exposed by name through Reflect.
 */
#include "progress/panel_switch.h"

namespace grapplore {

void PanelSwitch::Reflect(gp::ClassInfo& c) {
  c.Method("Open", &PanelSwitch::Open).Method("Close", &PanelSwitch::Close);
}

void PanelSwitch::Open() {
  gameObject().SetActive(true);
}

void PanelSwitch::Close() {
  gameObject().SetActive(false);
}

}  // namespace grapplore

/*
 * Switches its own object off once, a set number of seconds after Start.
 */
#include "match/disabler.h"

namespace grapplore {

void Disabler::Reflect(gp::ClassInfo& c) {
  c.Method("Disabl", &Disabler::Disabl);
  c.Field("time", &Disabler::time);
}

void Disabler::Start() {
  Invoke("Disabl", time);
}

void Disabler::Disabl() {
  gameObject().SetActive(false);
}

}  // namespace grapplore

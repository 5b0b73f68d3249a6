/*
 * Deactivates the listed objects on opening, skipping those already gone.
 */
#include "progress/panel_covers.h"

namespace grapplore {

void PanelCovers::OnEnable() {
  for (const ObjRef& o : covered)
    if (gp::GameObject* g = o.Get()) g->SetActive(false);
}

}  // namespace grapplore

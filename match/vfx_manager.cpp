/*
 * Publishes the first registry to start as the shared instance; later ones leave it alone.
 */
#include "match/vfx_manager.h"

namespace grapplore {

void VFXManager::Start() {
  if (!vfx_Instance) vfx_Instance = this;
}

}  // namespace grapplore

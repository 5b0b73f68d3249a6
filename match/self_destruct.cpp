/*
 * Start schedules the destruction of its own object; a delay of zero, NaN or infinity leaves it in
 * place.
 */
#include "match/self_destruct.h"

#include <cmath>

#include <spdlog/spdlog.h>

namespace grapplore {

void SelfDestruct::Start() {
  if (selfdestruct_in == 0.f) return;
  if (!std::isfinite(selfdestruct_in)) {
    spdlog::warn("'{}' has no finite self-destruct delay; it stays", gameObject().Path());
    return;
  }
  engine().Destroy(&gameObject(), selfdestruct_in);
}

}  // namespace grapplore

/*
 * Answers whether a wrestler is owned: no price key or a stored 0 means yes, an index outside the
 * table no.
 */
#include "progress/keys.h"

namespace grapplore {

bool IsWrestlerOwned(gp::Store& s, int index) {
  for (const auto& w : kWrestlerPrices)
    if (w.index == index) return w.key.name.empty() || w.key.Get(s) == 0;
  return false;
}

}  // namespace grapplore

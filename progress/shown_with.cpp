/*
 * Polls the source late in the frame; a missing source counts as hidden.
 */
#include "progress/shown_with.h"

namespace grapplore {

void ShownWith::LateUpdate() {
  gp::GameObject* m = mark.Get();
  if (!m) return;
  const gp::GameObject* s = source.Get();
  const bool shown = s && s->activeInHierarchy();
  if (m->activeSelf() != shown) m->SetActive(shown);
}

}  // namespace grapplore

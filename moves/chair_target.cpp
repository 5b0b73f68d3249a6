/*
 * Passes the end of an attack clip on to the shared combo manager, if there is one.
 */
#include "moves/chair_target.h"

#include "moves/combo_manager.h"

namespace grapplore {

void ChairTarget::Reflect(gp::ClassInfo& c) {
  c.Method("AnimationComplete", &ChairTarget::AnimationComplete);
}

void ChairTarget::AnimationComplete() {
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) cm->OnAttackComplete();
}

}  // namespace grapplore

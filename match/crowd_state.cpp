/*
 * Copies the crowd member's settings into its animator once, at Start; changing the fields later
 * does not reach the animation.
 */
#include "match/crowd_state.h"

#include <spdlog/spdlog.h>

namespace grapplore {

void CrowdState::Start() {
  if (!Anim) Anim = GetComponent<gp::Animator>();
  if (!Anim) {
    spdlog::warn("Crowd member '{}' has no animator", gameObject().Path());
    return;
  }
  Anim->SetBool("Clap", Clap);
  Anim->SetFloat("animID", static_cast<float>(ID));
  Anim->SetBool("Celebrate", Celeberate);
}

}  // namespace grapplore

#pragma once
// The tag-team partner's cue on the match HUD: the waiting partner's portrait pulses until the
// player calls the partner in; a hint beside it and one for the opponent's partner.
#include "scenes/kit.h"

namespace grapplore {
class ComboManager;
}

namespace grapplore::kit {

/// Gives `partnerPortrait` its pulse and places the two hints in `screen`, wiring all three into
/// the combo manager (`p2Player`, `hint`, `secondE_Hint`).
void BuildPartnerCue(Kit& b, gp::GameObject* screen, ComboManager& combos,
                     gp::GameObject& partnerPortrait);

}  // namespace grapplore::kit

#pragma once
#include "platform/engine/engine.h"

namespace grapplore {

class RateUsPopup;

/// The rating popup of the match scene, on a canvas of its own above the in-match panels.
RateUsPopup* BuildRateUsPopup(gp::Engine& engine);

}  // namespace grapplore

#pragma once
#include "platform/engine/engine.h"

namespace grapplore {

/// Build index 0: the splash, which hands over to "Adsinitialization" after 6 s.
void BuildSplash(gp::Engine& engine);

/// "Adsinitialization": the three long-lived services (ad manager, remote configuration,
/// connectivity guard) with their overlays, the privacy notice and the start-up timer.
void BuildAdsinitialization(gp::Engine& engine);

}  // namespace grapplore

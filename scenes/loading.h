#pragma once
#include "platform/engine/engine.h"

namespace grapplore {

/// The "Loading" scene: a filling bar, the menu music carried over (or started), and the
/// hand-over to "GamePlay" after 3 s.
void BuildLoading(gp::Engine& engine);

}  // namespace grapplore

#pragma once
// The in-match panels of "GamePlay", built under the match's HUD canvas.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "progress/panel_open_calls.h"

namespace grapplore {

class UI;

/// Builds, under `hudCanvas`, the pause button and panel, the revive, fail, win (claim and
/// double reward), rate (five stars) and congratulations panels, the closing count, the level
/// label, the balance texts, the teaser and the flying coins, plus a root object "UI" with the
/// panels' component, its count-tick source, the match music and the effects source. The combo
/// manager of the scene, when it is already built, gets the result voices if it has none.
UI* BuildInMatchPanels(gp::Engine& e, gp::GameObject* hudCanvas);

}  // namespace grapplore

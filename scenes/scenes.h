#pragma once
// Every scene of the game, registered with its name and build index.
#include <string_view>

#include "common/scene_names.h"
#include "platform/engine/engine.h"

namespace grapplore {

/// Registers the scenes that exist so far.
void RegisterScenes(gp::Engine& engine);
/// Loads the game's animation controllers once per engine, from the `animation` folder of the
/// engine's AssetRoot, so scene builders can look them up by name.
void EnsureAnimationAssets(gp::Engine& engine);
/// The "GamePlay" scene: the ring, the roster of both sides, the HUD and the touch controls.
void BuildGamePlay(gp::Engine& engine);

}  // namespace grapplore

#pragma once
// Every scene of the game, registered with its name and build index.
#include <filesystem>
#include <string_view>

#include "common/scene_names.h"
#include "platform/engine/engine.h"

namespace grapplore {

/// Registers the scenes that exist so far.
void RegisterScenes(gp::Engine& engine);
/// Loads the game's animation controllers once per engine (from `GRAPPLORE_ASSETS_DIR`, or
/// the directory given), so scene builders can look them up by name.
void EnsureAnimationAssets(gp::Engine& engine, const std::filesystem::path& assets = {});
/// The "GamePlay" scene: the ring, the roster of both sides, the HUD and the touch controls.
void BuildGamePlay(gp::Engine& engine);

}  // namespace grapplore

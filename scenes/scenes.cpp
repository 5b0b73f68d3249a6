/*
 * Enters the scene catalogue into the engine and fills its animation library from disk.
 */
#include "scenes/scenes.h"

#include <string>

#include <spdlog/spdlog.h>

#include "platform/animation/animation_library.h"
#include "platform/engine/asset_root.h"
#include "progress/sound_switches.h"

namespace grapplore {

void EnsureAnimationAssets(gp::Engine& engine) {
  auto& library = engine.GetSystem<gp::AnimationLibrary>();
  // A library that already holds something counts as loaded, so repeated calls do nothing. A load
  // that finds nothing is only logged.
  if (library.size() > 0) return;
  const std::filesystem::path dir = engine.GetSystem<gp::AssetRoot>().dir() / "animation";
  if (library.LoadDirectory(dir) == 0)
    spdlog::error("No animation controllers could be loaded from {}", dir.string());
}

void RegisterScenes(gp::Engine& engine) {
  for (const SceneBuilderEntry& scene : kSceneBuilders)
    engine.RegisterScene(std::string(scene.name), scene.buildIndex, scene.build);
  FollowSoundSwitches(engine);
}

}  // namespace grapplore

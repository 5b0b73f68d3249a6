#include "scenes/scenes.h"

#include "platform/animation/animation_library.h"
#include "platform/engine/asset_root.h"
#include "scenes/loading.h"
#include "scenes/splash.h"

namespace grapplore {

void EnsureAnimationAssets(gp::Engine& engine) {
  auto& library = engine.GetSystem<gp::AnimationLibrary>();
  if (library.size() > 0) return;
  const std::filesystem::path dir = engine.GetSystem<gp::AssetRoot>().dir() / "animation";
  if (library.LoadDirectory(dir) == 0)
    spdlog::error("No animation controllers could be loaded from {}", dir.string());
}

void RegisterScenes(gp::Engine& engine) {
  engine.RegisterScene(std::string(scene_names::Splash), BuildIndexOf(scene_names::Splash),
                       BuildSplash);
  engine.RegisterScene(std::string(scene_names::Adsinitialization),
                       BuildIndexOf(scene_names::Adsinitialization), BuildAdsinitialization);
  engine.RegisterScene(std::string(scene_names::GamePlay), kGamePlayBuildIndex, BuildGamePlay);
  engine.RegisterScene(std::string(scene_names::Loading), kLoadingBuildIndex, BuildLoading);
}

}  // namespace grapplore

/*
 * Ties each scene name to its build index and to the function that builds it, and loads the
 * animation controllers that scene builders look up. Registration only hands the builders over;
 * none of them runs here.
 */
#include "scenes/scenes.h"

#include "platform/animation/animation_library.h"
#include "platform/engine/asset_root.h"
#include "scenes/loading.h"
#include "scenes/menus.h"
#include "scenes/splash.h"

namespace grapplore {

void EnsureAnimationAssets(gp::Engine& engine) {
  auto& library = engine.GetSystem<gp::AnimationLibrary>();
  // A filled library makes later calls return at once, so builders can call this freely. While it
  // is still empty, the next call tries the folder again.
  if (library.size() > 0) return;
  const std::filesystem::path dir = engine.GetSystem<gp::AssetRoot>().dir() / "animation";
  // Loading nothing is logged but does not stop the caller, which carries on without controllers.
  if (library.LoadDirectory(dir) == 0)
    spdlog::error("No animation controllers could be loaded from {}", dir.string());
}

void RegisterScenes(gp::Engine& engine) {
  engine.RegisterScene(std::string(scene_names::Splash), BuildIndexOf(scene_names::Splash),
                       BuildSplash);
  engine.RegisterScene(std::string(scene_names::Adsinitialization),
                       BuildIndexOf(scene_names::Adsinitialization), BuildAdsinitialization);
  engine.RegisterScene(std::string(scene_names::MainMenu), BuildIndexOf(scene_names::MainMenu),
                       BuildMainMenu);
  engine.RegisterScene(std::string(scene_names::CharacterSelection),
                       BuildIndexOf(scene_names::CharacterSelection), BuildCharacterSelection);
  engine.RegisterScene(std::string(scene_names::ModesSelection),
                       BuildIndexOf(scene_names::ModesSelection), BuildModesSelection);
  engine.RegisterScene(std::string(scene_names::LevelSelection),
                       BuildIndexOf(scene_names::LevelSelection), BuildLevelSelection);
  // The last two scenes take their build indices from constants instead of BuildIndexOf.
  engine.RegisterScene(std::string(scene_names::GamePlay), kGamePlayBuildIndex, BuildGamePlay);
  engine.RegisterScene(std::string(scene_names::Loading), kLoadingBuildIndex, BuildLoading);
}

}  // namespace grapplore

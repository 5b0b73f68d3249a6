#pragma once
// The scene catalogue: every scene builder of the game, with the name and build index it is
// registered under (common/scene_names.h holds the names and indexes). A new scene is declared
// here and gets its row in kSceneBuilders; the checks below stop a scene of the names table
// going without a builder, or a builder without a name.
#include <array>
#include <string_view>

#include "common/scene_names.h"
#include "platform/engine/engine.h"

namespace grapplore {

/// Build index 0: the splash, which hands over to "Adsinitialization" after 6 s.
void BuildSplash(gp::Engine& engine);
/// "Adsinitialization": the three long-lived services (ad manager, remote configuration,
/// connectivity guard) with their overlays, the privacy notice and the start-up timer.
void BuildAdsinitialization(gp::Engine& engine);
/// "MainMenu": the home screen with the balance, the settings and exit dialogs and the links.
void BuildMainMenu(gp::Engine& engine);
/// "Character Selection": the roster on show, prices and purchases, the way on.
void BuildCharacterSelection(gp::Engine& engine);
/// "Modes Selection": the easy, medium and hard tiles, medium and hard locked.
void BuildModesSelection(gp::Engine& engine);
/// "Level Selection": the ring ladder of 25 levels and the start of the match.
void BuildLevelSelection(gp::Engine& engine);
/// "GamePlay": the ring, the roster of both sides, the HUD and the touch controls.
void BuildGamePlay(gp::Engine& engine);
/// "Loading": a filling bar, the menu music carried over (or started), and the hand-over to
/// "GamePlay" after 3 s.
void BuildLoading(gp::Engine& engine);

/// One row of the catalogue. Its constructor takes all three, so no row goes without a builder.
struct SceneBuilderEntry {
  constexpr SceneBuilderEntry(std::string_view sceneName, int index, void (*builder)(gp::Engine&))
      : name(sceneName), buildIndex(index), build(builder) {}
  std::string_view name;
  int buildIndex;
  void (*build)(gp::Engine&);
};

/// Every scene with its builder, in the order of the names table.
inline constexpr std::array<SceneBuilderEntry, kScenes.size()> kSceneBuilders = {{
    {scene_names::Splash, BuildIndexOf(scene_names::Splash), BuildSplash},
    {scene_names::Adsinitialization, BuildIndexOf(scene_names::Adsinitialization),
     BuildAdsinitialization},
    {scene_names::MainMenu, BuildIndexOf(scene_names::MainMenu), BuildMainMenu},
    {scene_names::CharacterSelection, BuildIndexOf(scene_names::CharacterSelection),
     BuildCharacterSelection},
    {scene_names::ModesSelection, BuildIndexOf(scene_names::ModesSelection), BuildModesSelection},
    {scene_names::LevelSelection, BuildIndexOf(scene_names::LevelSelection), BuildLevelSelection},
    {scene_names::GamePlay, kGamePlayBuildIndex, BuildGamePlay},
    {scene_names::Loading, kLoadingBuildIndex, BuildLoading},
}};

namespace detail {
// Row i of the catalogue is row i of the names table: same name, same build index.
constexpr bool CatalogueMatchesNames() {
  for (std::size_t i = 0; i < kScenes.size(); ++i)
    if (kSceneBuilders[i].name != kScenes[i].name ||
        kSceneBuilders[i].buildIndex != kScenes[i].buildIndex)
      return false;
  return true;
}
}  // namespace detail
static_assert(detail::CatalogueMatchesNames(),
              "kSceneBuilders must list every scene of kScenes, in its order");

/// Registers every scene of the catalogue.
void RegisterScenes(gp::Engine& engine);
/// Loads the game's animation controllers once per engine, from the `animation` folder of the
/// engine's AssetRoot, so scene builders can look them up by name.
void EnsureAnimationAssets(gp::Engine& engine);

}  // namespace grapplore

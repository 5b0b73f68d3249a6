#pragma once
// The scenes of the game, by name and build index: builders register under these, and the
// panels, the autopilot, the dump and the tests load and compare by them.
#include <array>
#include <string_view>

namespace grapplore {

namespace scene_names {
inline constexpr std::string_view Splash = "Splash";
inline constexpr std::string_view Adsinitialization = "Adsinitialization";
inline constexpr std::string_view MainMenu = "MainMenu";
inline constexpr std::string_view CharacterSelection = "Character Selection";
inline constexpr std::string_view ModesSelection = "Modes Selection";
inline constexpr std::string_view LevelSelection = "Level Selection";
inline constexpr std::string_view GamePlay = "GamePlay";
inline constexpr std::string_view Loading = "Loading";
}  // namespace scene_names

struct SceneEntry {
  std::string_view name;
  int buildIndex;
};

/// Every scene with its build index; index 0 is the splash, where the back key leads.
inline constexpr std::array<SceneEntry, 8> kScenes = {{
    {scene_names::Splash, 0},
    {scene_names::Adsinitialization, 1},
    {scene_names::MainMenu, 2},
    {scene_names::CharacterSelection, 3},
    {scene_names::ModesSelection, 4},
    {scene_names::LevelSelection, 5},
    {scene_names::GamePlay, 6},
    {scene_names::Loading, 7},
}};

/// The build index of a scene named in the table, or -1.
constexpr int BuildIndexOf(std::string_view name) {
  for (const SceneEntry& s : kScenes)
    if (s.name == name) return s.buildIndex;
  return -1;
}

inline constexpr int kGamePlayBuildIndex = BuildIndexOf(scene_names::GamePlay);
inline constexpr int kLoadingBuildIndex = BuildIndexOf(scene_names::Loading);

}  // namespace grapplore

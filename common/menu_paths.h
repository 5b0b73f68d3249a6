/*
 * Holds the object paths of four menu scenes as compile-time strings, plus one list per scene that
 * gathers them for checking. A path runs from a root canvas down to the object, with slashes
 * between names, and the scene is not part of it, so a path means something only together with the
 * right scene. The level buttons are the exception to the fixed strings: LevelButtonPath builds
 * theirs from the level number when asked.
 */
#pragma once
// Paths of the menu scenes' objects that the autopilot, the scripts and the tests reach: the
// builders name the objects; a path here that no longer names exactly one object of its scene
// fails the menus' path test.
#include <array>
#include <string>
#include <string_view>

namespace grapplore::menu_paths {

// "MainMenu"
inline constexpr std::string_view kMenuPlay = "MenuCanvas/Play";
inline constexpr std::string_view kMenuModes = "MenuCanvas/Modes";
inline constexpr std::string_view kMenuSettings = "MenuCanvas/Settings";
inline constexpr std::string_view kMenuExit = "MenuCanvas/Exit";
inline constexpr std::string_view kMenuBalance = "MenuCanvas/Balance";
inline constexpr std::string_view kMenuFreeCoins = "MenuCanvas/FreeCoins";
inline constexpr std::string_view kMenuShare = "MenuCanvas/Share";
inline constexpr std::string_view kMenuMoreGames = "MenuCanvas/MoreGames";
inline constexpr std::string_view kPromotionsPanel = "MenuCanvas/PromotionsPanel";
// Spelled out in full rather than built from kPromotionsPanel, so renaming the panel in the
// builder means editing this path and kPromotionsClose as well.
inline constexpr std::string_view kPromotionsIcon = "MenuCanvas/PromotionsPanel/Icon";
inline constexpr std::string_view kPromotionsClose = "MenuCanvas/PromotionsPanel/Close";
inline constexpr std::string_view kSettingsPanel = "MenuCanvas/SettingsPanel";
// Music and sound each have two objects, one for on and one for off, so a caller picks the path by
// the state it is after instead of pressing a single toggle.
inline constexpr std::string_view kMusicOn = "MenuCanvas/SettingsPanel/MusicOn";
inline constexpr std::string_view kMusicOff = "MenuCanvas/SettingsPanel/MusicOff";
inline constexpr std::string_view kSoundOn = "MenuCanvas/SettingsPanel/SoundOn";
inline constexpr std::string_view kSoundOff = "MenuCanvas/SettingsPanel/SoundOff";
inline constexpr std::string_view kSettingsBack = "MenuCanvas/SettingsPanel/Back";
inline constexpr std::string_view kExitPanel = "MenuCanvas/ExitPanel";
inline constexpr std::string_view kExitYes = "MenuCanvas/ExitPanel/Yes";
inline constexpr std::string_view kExitNo = "MenuCanvas/ExitPanel/No";
// The name MoreGames also ends kMenuMoreGames. The ExitPanel step is what tells the two objects
// apart, so keep the full path.
inline constexpr std::string_view kExitMoreGames = "MenuCanvas/ExitPanel/MoreGames";
inline constexpr std::string_view kExitPopUp = "MenuCanvas/ExitPanel/PopUp";

// The array takes its size from the list, so a new entry needs no count changed. Nothing ties the
// list to the constants, though: a path added above and not here still compiles and is simply
// absent from the list.
inline constexpr auto kMainMenu = std::to_array<std::string_view>(
    {kMenuPlay,        kMenuModes,     kMenuSettings,  kMenuExit,        kMenuBalance,
     kMenuFreeCoins,   kMenuShare,     kMenuMoreGames, kPromotionsPanel, kPromotionsIcon,
     kPromotionsClose, kSettingsPanel, kMusicOn,       kMusicOff,        kSoundOn,
     kSoundOff,        kSettingsBack,  kExitPanel,     kExitYes,         kExitNo,
     kExitMoreGames,   kExitPopUp});

// "Character Selection"
inline constexpr std::string_view kCharacterBack = "CharacterCanvas/Back";
inline constexpr std::string_view kCharacterBalance = "CharacterCanvas/Balance";
// BuyButton and UnlockVideo share the parent Buy, so this path has one step more than its
// neighbours Next and Back.
inline constexpr std::string_view kCharacterBuy = "CharacterCanvas/Buy/BuyButton";
inline constexpr std::string_view kCharacterUnlockVideo = "CharacterCanvas/Buy/UnlockVideo";
inline constexpr std::string_view kCharacterNext = "CharacterCanvas/Next";
inline constexpr std::string_view kNotEnoughCash = "CharacterCanvas/NotEnoughCashPanel";
inline constexpr std::string_view kNotEnoughCashClose = "CharacterCanvas/NotEnoughCashPanel/Close";
/// The roster strip's portrait of wrestler 0..9.
inline constexpr std::array<std::string_view, 10> kPortraits = {
    "CharacterCanvas/Roster/W0", "CharacterCanvas/Roster/W1", "CharacterCanvas/Roster/W2",
    "CharacterCanvas/Roster/W3", "CharacterCanvas/Roster/W4", "CharacterCanvas/Roster/W5",
    "CharacterCanvas/Roster/W6", "CharacterCanvas/Roster/W7", "CharacterCanvas/Roster/W8",
    "CharacterCanvas/Roster/W9"};

// "Level Selection"
inline constexpr std::string_view kLevelBack = "LevelCanvas/Back";
inline constexpr std::string_view kLevelBalance = "LevelCanvas/Balance";
inline constexpr std::string_view kLevelPlay = "LevelCanvas/Play";
inline constexpr std::string_view kLevelUnlockVideo = "LevelCanvas/UnlockVideo";
inline constexpr std::string_view kLevelContent = "LevelCanvas/Ladders/Ring/Content";
/// The path of ring level `number` (1..25) on the level select.
inline std::string LevelButtonPath(int number) {
  // The view is copied into a string first because a string_view cannot be joined with + to a
  // literal here. Level 7 gives "LevelCanvas/Ladders/Ring/Content/Level7". The number is not
  // range-checked, and the result owns its text, so keep the string alive while a view of it is in
  // use.
  return std::string(kLevelContent) + "/Level" + std::to_string(number);
}

// "Modes Selection"
inline constexpr std::string_view kModesBack = "ModesCanvas/Back";
inline constexpr std::string_view kModesEasy = "ModesCanvas/Easy";
inline constexpr std::string_view kModesMedium = "ModesCanvas/Medium";
inline constexpr std::string_view kModesHard = "ModesCanvas/Hard";
inline constexpr std::string_view kModesPlay = "ModesCanvas/Play";

// Of the ten portraits the list takes the first and the last, W0 and W9; the eight between them
// are not in it.
inline constexpr auto kCharacterSelection = std::to_array<std::string_view>(
    {kCharacterBack, kCharacterBalance, kCharacterBuy, kCharacterUnlockVideo, kCharacterNext,
     kNotEnoughCash, kNotEnoughCashClose, kPortraits[0], kPortraits[9]});
// The level buttons have no entry because their paths are built at run time; their parent,
// kLevelContent, is the nearest object listed.
inline constexpr auto kLevelSelection = std::to_array<std::string_view>(
    {kLevelBack, kLevelBalance, kLevelPlay, kLevelUnlockVideo, kLevelContent});
inline constexpr auto kModesSelection =
    std::to_array<std::string_view>({kModesBack, kModesEasy, kModesMedium, kModesHard, kModesPlay});

}  // namespace grapplore::menu_paths

/*
 * Gives the fight scene's objects fixed string paths, grouped in the order a match goes: before
 * the bell, the touch controls, the panels, then the match's own objects. Controls that come in
 * numbered or ordered sets are arrays, so callers can index them. kAll repeats the paths one by
 * one, array elements included, and has to be extended by hand when a path is added. The namespace
 * is shared with the service paths, so a constant name must be unique across both headers, and
 * kAll does not cover those service paths.
 */
#pragma once
// Paths of the "GamePlay" objects that code outside the scene builders reaches by path: the
// autopilot's touches, the tests' presses, the automation scripts' clicks. The builders name the
// objects; a path here that no longer names exactly one object fails the scene's path test.
#include <array>
#include <string_view>

namespace grapplore::paths {

// The playable ring: everything of the fight waits under this root, inactive, until the entrance
// hands over.
inline constexpr std::string_view kGameplay = "Gameplay";

// Before the bell: the objective panel, the pre-fight screen with its steps, the loadout and
// the entrances' skip controls.
inline constexpr std::string_view kObjectiveOk = "Intro/ObjectiveCanvas/ObjectivePanel/OK";
// A root of its own beside Gameplay rather than a child of it, which lets the pre-fight screens
// show while Gameplay is still inactive.
inline constexpr std::string_view kPreFight = "PreFight";
// LineUp, Styles and LetsFight are sibling steps under FightCanvas; a control's path names the
// step it belongs to.
inline constexpr std::string_view kEntrancesStep = "PreFight/FightCanvas/LineUp/Entrances";
// The line-up step and the LetsFight step each have a Back of their own. This is the line-up's;
// kLetsFightBack is the other, and pressing one is not a substitute for the other.
inline constexpr std::string_view kPreFightBack = "PreFight/FightCanvas/LineUp/Back";
/// The style options: dance, car, run-in.
inline constexpr std::array<std::string_view, 3> kStyles = {"PreFight/FightCanvas/Styles/Dance",
                                                            "PreFight/FightCanvas/Styles/Car",
                                                            "PreFight/FightCanvas/Styles/RunIn"};
// Select and Buy stand beside the three style options, not inside them, so one pair of controls
// serves all three and the path does not say which style is meant.
inline constexpr std::string_view kStyleSelect = "PreFight/FightCanvas/Styles/Select";
inline constexpr std::string_view kStyleBuy = "PreFight/FightCanvas/Styles/Buy";
// LetsFight is the step and Fight is the control inside it: the constant is named after the step
// but leads to the control.
inline constexpr std::string_view kLetsFight = "PreFight/FightCanvas/LetsFight/Fight";
// The combo buttons that follow are named from 1 but indexed from 0, so kLoadoutCombos[0] is
// Combo1 and kLoadoutCombos[4] is Combo5.
inline constexpr std::string_view kLetsFightBack = "PreFight/FightCanvas/LetsFight/Back";
/// The loadout's combo buttons, one to five.
inline constexpr std::array<std::string_view, 5> kLoadoutCombos = {
    "PreFight/FightCanvas/LetsFight/Loadout/Combo1",
    "PreFight/FightCanvas/LetsFight/Loadout/Combo2",
    "PreFight/FightCanvas/LetsFight/Loadout/Combo3",
    "PreFight/FightCanvas/LetsFight/Loadout/Combo4",
    "PreFight/FightCanvas/LetsFight/Loadout/Combo5"};
// Row is a sibling of the five combo buttons under Loadout, not their parent, so its path cannot
// be used as a prefix for theirs. The skip controls below keep the order of kStyles: index 1 is
// the car in both arrays. Unlike the styles, they have no common canvas, since each sits in its
// own entrance's.
inline constexpr std::string_view kLoadoutRow = "PreFight/FightCanvas/LetsFight/Loadout/Row";
/// Each entrance's skip control: dance, car, run-in.
inline constexpr std::array<std::string_view, 3> kSkips = {"PreFight/DanceEntrance/Canvas/Skip",
                                                           "PreFight/CarEntrance/Canvas/Skip",
                                                           "PreFight/RunInEntrance/Canvas/Skip"};

// The touch controls (shown from the bell on).
inline constexpr std::string_view kControls = "Gameplay/HUD/Controls";
// The joystick area and the buttons down to Furniture are direct children of Controls, so renaming
// that object changes all of these strings together.
inline constexpr std::string_view kJoystickArea = "Gameplay/HUD/Controls/JoystickArea";
inline constexpr std::string_view kPunch = "Gameplay/HUD/Controls/Punch";
inline constexpr std::string_view kKick = "Gameplay/HUD/Controls/Kick";
inline constexpr std::string_view kBlock = "Gameplay/HUD/Controls/Block";
inline constexpr std::string_view kDodge = "Gameplay/HUD/Controls/Dodge";
// This is the button pressed during the fight. The loadout's Combo1 to Combo5 are other objects
// under PreFight, and kComboManager is not a control of the HUD at all.
inline constexpr std::string_view kCombo = "Gameplay/HUD/Controls/Combo";
inline constexpr std::string_view kHammer = "Gameplay/HUD/Controls/Hammer";
inline constexpr std::string_view kFurniture = "Gameplay/HUD/Controls/Furniture";
// The defend window's bar; its control shows with the marker.
inline constexpr std::string_view kDefendTarget = "Gameplay/HUD/DefendBar/Target";
// The marker is both an object to find in its own right, next to Target, and the parent of the
// defend control.
inline constexpr std::string_view kDefendMarker = "Gameplay/HUD/DefendBar/Marker";
// The bar lies outside Controls, so this control is not reached through kControls as the punch and
// block buttons are. Its path passes through Marker, and a renamed marker breaks this string as
// well as kDefendMarker.
inline constexpr std::string_view kDefend = "Gameplay/HUD/DefendBar/Marker/Defend";
/// The waiting partner's portrait, the tag control of a tag-team match.
inline constexpr std::string_view kPartnerPortrait = "Gameplay/HUD/Fight/GameScreen/P2";

// The in-match panels and their buttons.
inline constexpr std::string_view kPause = "Gameplay/HUD/Pause";
// The pause button itself is a direct child of the HUD; Resume and Restart belong to PausePanel, a
// separate object beside it.
inline constexpr std::string_view kPauseResume = "Gameplay/HUD/PausePanel/Resume";
inline constexpr std::string_view kPauseRestart = "Gameplay/HUD/PausePanel/Restart";
// Names of the panel buttons read as panel, then button: here the Revive button of the
// RevivePanel.
inline constexpr std::string_view kReviveRevive = "Gameplay/HUD/RevivePanel/Revive";
inline constexpr std::string_view kReviveNoThanks = "Gameplay/HUD/RevivePanel/NoThanks";
// The pause panel has a Restart too. Choose the constant by the panel that is open, since each
// leads to a different object.
inline constexpr std::string_view kFailRestart = "Gameplay/HUD/FailPanel/Restart";
inline constexpr std::string_view kFailHome = "Gameplay/HUD/FailPanel/Home";
inline constexpr std::string_view kFailLevels = "Gameplay/HUD/FailPanel/Levels";
inline constexpr std::string_view kFailModes = "Gameplay/HUD/FailPanel/Modes";
inline constexpr std::string_view kWinClaim = "Gameplay/HUD/WinPanel/Claim";
// Claim and DoubleReward are two buttons of the same WinPanel.
inline constexpr std::string_view kWinDoubleReward = "Gameplay/HUD/WinPanel/DoubleReward";
// The stars that follow are siblings of this button in the RatePanel and count from 1 in their
// names: a rating of 4 is kRateStars[3], which ends in Star4.
inline constexpr std::string_view kRateLater = "Gameplay/HUD/RatePanel/Later";
/// The rating stars, one to five.
inline constexpr std::array<std::string_view, 5> kRateStars = {
    "Gameplay/HUD/RatePanel/Star1", "Gameplay/HUD/RatePanel/Star2", "Gameplay/HUD/RatePanel/Star3",
    "Gameplay/HUD/RatePanel/Star4", "Gameplay/HUD/RatePanel/Star5"};
inline constexpr std::string_view kCongratulationsBack = "Gameplay/HUD/CongratulationsPanel/Back";

// The match's own objects.
inline constexpr std::string_view kComboManager = "Gameplay/ComboManager";
// The player's and the enemy's fighters hang under separate objects of Roster. These two paths
// stop at that level; no single fighter has a path here.
inline constexpr std::string_view kPlayerFighters = "Gameplay/Roster/PlayerFighters";
inline constexpr std::string_view kEnemyFighters = "Gameplay/Roster/EnemyFighters";
// One letter away from kDefend but a different object: this one is a direct child of Gameplay,
// while kDefend is the touch control on the HUD's bar. Mixing them up still compiles, as both are
// plain string views.
inline constexpr std::string_view kDefends = "Gameplay/Defends";
// A path added after this one also needs a line in the list below. For an array, each element is
// entered separately, because the list holds single views and not arrays.
inline constexpr std::string_view kWeaponOffer = "Gameplay/WeaponOffer";

/// Every path above, for the test that holds them to the built scene.
inline constexpr auto kAll = std::to_array<std::string_view>({kControls,
                                                              kJoystickArea,
                                                              kPunch,
                                                              kKick,
                                                              kBlock,
                                                              kDodge,
                                                              kCombo,
                                                              kPartnerPortrait,
                                                              kPause,
                                                              kPauseResume,
                                                              kPauseRestart,
                                                              kReviveRevive,
                                                              kReviveNoThanks,
                                                              kFailRestart,
                                                              kFailHome,
                                                              kFailLevels,
                                                              kFailModes,
                                                              kWinClaim,
                                                              kWinDoubleReward,
                                                              kRateLater,
                                                              kRateStars[0],
                                                              kRateStars[1],
                                                              kRateStars[2],
                                                              kRateStars[3],
                                                              kRateStars[4],
                                                              kCongratulationsBack,
                                                              kComboManager,
                                                              kPlayerFighters,
                                                              kEnemyFighters,
                                                              kGameplay,
                                                              kObjectiveOk,
                                                              kPreFight,
                                                              kEntrancesStep,
                                                              kPreFightBack,
                                                              kStyles[0],
                                                              kStyles[1],
                                                              kStyles[2],
                                                              kStyleSelect,
                                                              kStyleBuy,
                                                              kLetsFight,
                                                              kLetsFightBack,
                                                              kLoadoutCombos[0],
                                                              kLoadoutCombos[1],
                                                              kLoadoutCombos[2],
                                                              kLoadoutCombos[3],
                                                              kLoadoutCombos[4],
                                                              kLoadoutRow,
                                                              kSkips[0],
                                                              kSkips[1],
                                                              kSkips[2],
                                                              kHammer,
                                                              kFurniture,
                                                              kDefendTarget,
                                                              kDefendMarker,
                                                              kDefend,
                                                              kDefends,
                                                              kWeaponOffer});

}  // namespace grapplore::paths

#pragma once
// Paths of the "GamePlay" objects that code outside the scene builders reaches by path: the
// autopilot's touches, the tests' presses, the automation scripts' clicks. The builders name the
// objects; a path here that no longer names exactly one object fails the scene's path test.
#include <array>
#include <string_view>

namespace grapplore::paths {

// The touch controls (shown from the bell on).
inline constexpr std::string_view kControls = "HUD/Controls";
inline constexpr std::string_view kJoystickArea = "HUD/Controls/JoystickArea";
inline constexpr std::string_view kPunch = "HUD/Controls/Punch";
inline constexpr std::string_view kKick = "HUD/Controls/Kick";
inline constexpr std::string_view kBlock = "HUD/Controls/Block";
inline constexpr std::string_view kDodge = "HUD/Controls/Dodge";
inline constexpr std::string_view kCombo = "HUD/Controls/Combo";
/// The waiting partner's portrait, the tag control of a tag-team match.
inline constexpr std::string_view kPartnerPortrait = "HUD/GameScreen/P2";

// The in-match panels and their buttons.
inline constexpr std::string_view kPause = "HUD/Pause";
inline constexpr std::string_view kPauseResume = "HUD/PausePanel/Resume";
inline constexpr std::string_view kPauseRestart = "HUD/PausePanel/Restart";
inline constexpr std::string_view kReviveRevive = "HUD/RevivePanel/Revive";
inline constexpr std::string_view kReviveNoThanks = "HUD/RevivePanel/NoThanks";
inline constexpr std::string_view kFailRestart = "HUD/FailPanel/Restart";
inline constexpr std::string_view kFailHome = "HUD/FailPanel/Home";
inline constexpr std::string_view kFailLevels = "HUD/FailPanel/Levels";
inline constexpr std::string_view kFailModes = "HUD/FailPanel/Modes";
inline constexpr std::string_view kWinClaim = "HUD/WinPanel/Claim";
inline constexpr std::string_view kWinDoubleReward = "HUD/WinPanel/DoubleReward";
inline constexpr std::string_view kRateLater = "HUD/RatePanel/Later";
/// The rating stars, one to five.
inline constexpr std::array<std::string_view, 5> kRateStars = {
    "HUD/RatePanel/Star1", "HUD/RatePanel/Star2", "HUD/RatePanel/Star3", "HUD/RatePanel/Star4",
    "HUD/RatePanel/Star5"};
inline constexpr std::string_view kCongratulationsBack = "HUD/CongratulationsPanel/Back";

// The match's own objects.
inline constexpr std::string_view kComboManager = "ComboManager";
inline constexpr std::string_view kPlayerFighters = "Roster/PlayerFighters";
inline constexpr std::string_view kEnemyFighters = "Roster/EnemyFighters";

/// Every path above, for the test that holds them to the built scene.
inline constexpr auto kAll =
    std::to_array<std::string_view>({kControls,        kJoystickArea,
                                     kPunch,           kKick,
                                     kBlock,           kDodge,
                                     kCombo,           kPartnerPortrait,
                                     kPause,           kPauseResume,
                                     kPauseRestart,    kReviveRevive,
                                     kReviveNoThanks,  kFailRestart,
                                     kFailHome,        kFailLevels,
                                     kFailModes,       kWinClaim,
                                     kWinDoubleReward, kRateLater,
                                     kRateStars[0],    kRateStars[1],
                                     kRateStars[2],    kRateStars[3],
                                     kRateStars[4],    kCongratulationsBack,
                                     kComboManager,    kPlayerFighters,
                                     kEnemyFighters});

}  // namespace grapplore::paths

#pragma once
// Scripts that take a run to a level-1 fight as a player would, shared by the window's tests and
// its bench.

namespace grapplore::test {

/// The level-1 match as the level select starts it.
inline constexpr const char* kLevelOneSetup = R"(
store set-int Mode 1
store set-int E_LevelNumber 0
store set-string GamePlay "SinglePlayer"
store set-int E_UnlockLevel 1
)";

/// From the match scene's start to the bell: the objective's OK, the line-up, the dance
/// entrance chosen and skipped, as a player taps through.
inline constexpr const char* kReachTheRing = R"(
scene "GamePlay"
seconds 6
click "Intro/ObjectiveCanvas/ObjectivePanel/OK"
click "PreFight/FightCanvas/LineUp/Entrances"
click "PreFight/FightCanvas/Styles/Select"
click "PreFight/FightCanvas/LetsFight/Fight"
click "PreFight/DanceEntrance/Canvas/Skip"
seconds 6
)";

}  // namespace grapplore::test

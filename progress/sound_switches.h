#pragma once
// The player's two switches, "Music" and "Sound", held over everything the game plays.
namespace gp {
class Engine;
}

namespace grapplore {

/// From now on the engine's music is heard only while "Music" is "On" and every other sound
/// only while "Sound" is "On" (a missing key is off). The screens still switch their own
/// sources; this keeps the sounds that no screen switches, such as the fighters' cries and the
/// announcer, as silent as the switches say.
void FollowSoundSwitches(gp::Engine& engine);

}  // namespace grapplore

#pragma once
// What each reward id of a rewarded video grants; shared by the two reward managers.
#include <string_view>

#include "common/types.h"

namespace gp {
class Text;
}

namespace grapplore {

/// Grants reward `id` (0 to 9; anything else grants nothing). `coinText`, when set, shows the
/// balance after a coin reward. Returns whether something was granted.
bool GrantRewardById(gp::Engine& engine, int id, gp::Text* coinText);

/// Calls `method` on the live component of type `typeName` (a screen another part of the game
/// builds); false, with a warning, when there is none.
bool CallOnLiveScreen(gp::Engine& engine, std::string_view typeName, std::string_view method);

}  // namespace grapplore

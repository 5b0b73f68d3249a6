#pragma once
// The menus' part of the automation dump.
#include <nlohmann/json.hpp>

namespace gp {
class Engine;
}

namespace grapplore {

/// The state of each menu screen that is live (the wrestler on show with its price and
/// ownership, the unlocked levels and the chosen one, the mode and its locks) and of what the
/// menus keep in the store whatever the scene (the switches, the profile, the coin ladder).
nlohmann::ordered_json MenusDump(gp::Engine& engine);

}  // namespace grapplore

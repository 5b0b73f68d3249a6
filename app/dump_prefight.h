#pragma once
// The dump's view of the time before the bell.
#include <nlohmann/json.hpp>

namespace gp {
class Engine;
}

namespace grapplore {

/// "preFight": the step on screen, the objective, the style picked, the prices and the coins,
/// the loadout, the entrance playing with its step and fade, the hand-over and bell times, and
/// the run-in's tags ("P1", "P2", "E1", "E2") by the object that carries each. Null outside a
/// match scene.
nlohmann::ordered_json PreFightState(gp::Engine& engine);

}  // namespace grapplore

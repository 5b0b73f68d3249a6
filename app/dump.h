#pragma once
// The automation dump: one JSON object that tells a script or a person what the game is doing.
#include <nlohmann/json.hpp>

namespace gp {
class Engine;
class GameObject;
}  // namespace gp

namespace grapplore {

/// scene, time, unscaledTime, timeScale, frame, store, objects, texts, widgets; keys keep this
/// order, objects keep creation order.
nlohmann::ordered_json Snapshot(gp::Engine& engine);

/// The components of one object as {TypeName: fields}. A second component of the same type is
/// listed as "TypeName#2", a third as "TypeName#3", so none hides another.
nlohmann::ordered_json ComponentsOf(const gp::GameObject& object);

}  // namespace grapplore

#pragma once
// Where the match camera's close-ups look from. The combo manager's close-up targets are fixed
// numbers given in the space of a "CloseUpFrame"; each frame is placed so that its target puts
// the camera a few metres from what it shows, closer than the fight view.
#include "scenes/kit.h"

namespace grapplore::kit {

/// A "CloseUpFrame" child of `subject`: with the close-up target (`target`, `targetEuler`) in
/// its space, the camera looks at `subject` raised by `height`, from `distance` metres, facing
/// the way `yaw` (degrees about the vertical) turns the scene's forward.
gp::GameObject* AddCloseUpFrame(Kit& kit, gp::GameObject* subject, const Vec3& target,
                                const Vec3& targetEuler, float yaw, float distance,
                                float height = 1.f);

/// The frames of the tag-in close-ups at both tag spots (each seen from outside its corner) and
/// of the round end at every stage.
void AddMatchCloseUpFrames(Kit& kit, gp::GameObject* playerTagSpot, gp::GameObject* enemyTagSpot,
                           const std::vector<gp::GameObject*>& roundEndStages);

}  // namespace grapplore::kit

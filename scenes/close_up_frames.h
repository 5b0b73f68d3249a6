#pragma once
// Where the match camera's close-ups look from. The combo manager's close-up targets are fixed
// numbers given in the space of a "CloseUpFrame"; each frame is placed so that its target puts
// the lens where a broadcast would stand for that moment: the tag as a two-shot of the hand-over,
// the knock-out as a low three-quarter view of winner and loser.
#include "scenes/kit.h"

namespace grapplore::kit {

/// A "CloseUpFrame" child of `subject`: with the close-up target (`target`, `targetEuler`) in
/// its space, the lens stands at `eye` and looks at `lookAt` (world space), level.
gp::GameObject* AddCloseUpFrame(Kit& kit, gp::GameObject* subject, const Vec3& target,
                                const Vec3& targetEuler, const Vec3& eye, const Vec3& lookAt);

/// The frames of the tag-in close-ups at both tag spots, each framing the spot and the partner
/// waiting beside it, and of the round end at every stage.
void AddMatchCloseUpFrames(Kit& kit, gp::GameObject* playerTagSpot, const Vec3& playerPartner,
                           gp::GameObject* enemyTagSpot, const Vec3& enemyPartner,
                           const std::vector<gp::GameObject*>& roundEndStages, float ringHalf);

}  // namespace grapplore::kit

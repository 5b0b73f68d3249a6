#include "scenes/close_up_frames.h"

#include <cmath>

#include "moves/combo_parts.h"

namespace grapplore::kit {

namespace {
// Close enough to read the hands touch and the winner's pose; the fight view stands five to six
// metres from either.
constexpr float kTagDistance = 3.2f;
constexpr float kRoundEndDistance = 3.f;
}  // namespace

gp::GameObject* AddCloseUpFrame(Kit& kit, gp::GameObject* subject, const Vec3& target,
                                const Vec3& targetEuler, float yaw, float distance, float height) {
  const gp::Quat turn = gp::Euler(0.f, yaw, 0.f);
  const Vec3 looking = turn * (gp::Euler(targetEuler) * gp::kForward);
  const Vec3 focus = subject->transform().position() + Vec3{0.f, height, 0.f};
  const Vec3 at = focus - distance * looking - turn * target;
  gp::GameObject* frame = kit.Obj("CloseUpFrame", subject);
  frame->transform().SetPosition(at);
  frame->transform().SetRotation(turn);
  return frame;
}

void AddMatchCloseUpFrames(Kit& kit, gp::GameObject* playerTagSpot, gp::GameObject* enemyTagSpot,
                           const std::vector<gp::GameObject*>& roundEndStages) {
  using namespace combo_parts;
  // Each corner seen from outside the ring, the ring behind the two hands.
  const auto intoTheRing = [](gp::GameObject* spot) {
    const Vec3 p = spot->transform().position();
    return glm::degrees(std::atan2(-p.x, -p.z));
  };
  AddCloseUpFrame(kit, playerTagSpot, kTagCloseUpPosition, kTagCloseUpRotation,
                  intoTheRing(playerTagSpot), kTagDistance);
  AddCloseUpFrame(kit, enemyTagSpot, kTagCloseUpPosition, kTagCloseUpRotation,
                  intoTheRing(enemyTagSpot), kTagDistance);
  // The round end from the fight camera's side of the ring.
  for (gp::GameObject* stage : roundEndStages)
    AddCloseUpFrame(kit, stage, kRoundEndPosition, kRoundEndRotation, 0.f, kRoundEndDistance);
}

}  // namespace grapplore::kit

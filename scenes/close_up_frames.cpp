#include "scenes/close_up_frames.h"

#include <cmath>

#include "moves/combo_parts.h"

namespace grapplore::kit {

namespace {
// The two-shot of a tag: from outside the ring on the side the partner waits on, a little
// towards the ring's middle, so the wrestler at the corner and the partner stand side by side
// and the partner walks in away from the lens, the corner post behind them both.
constexpr float kTagDistance = 2.4f, kTagInwards = 0.8f, kTagEyeHeight = 1.45f,
                kTagLookHeight = 1.25f;
// The knock-out: low, a little under the winner's chest, three-quarters on to the line from
// winner to loser, near enough that the ring's far side fills what is behind them.
constexpr float kKnockOutDistance = 3.3f, kKnockOutEyeHeight = 0.95f, kKnockOutLookHeight = 0.9f;
// The turns off the winner-to-loser line tried, the first that leaves the lens well inside the
// ropes taken: three-quarters first, then nearer side-on.
constexpr float kKnockOutTurns[] = {35.f, -35.f, 55.f, -55.f, 70.f, -70.f};
// How far inside the ropes a knock-out's lens stands at the least.
constexpr float kInsideTheRopes = 0.6f;
}  // namespace

gp::GameObject* AddCloseUpFrame(Kit& kit, gp::GameObject* subject, const Vec3& target,
                                const Vec3& targetEuler, const Vec3& eye, const Vec3& lookAt) {
  Vec3 look = lookAt - eye;
  if (glm::length(look) < 1e-4f) look = gp::kForward;
  const gp::Quat wanted = gp::LookRotation(glm::normalize(look));
  // The frame is turned so the target's own turn, in it, comes out as the wanted one.
  const gp::Quat turn = wanted * glm::inverse(gp::Euler(targetEuler));
  gp::GameObject* frame = kit.Obj("CloseUpFrame", subject);
  frame->transform().SetPosition(eye - turn * target);
  frame->transform().SetRotation(turn);
  return frame;
}

void AddMatchCloseUpFrames(Kit& kit, gp::GameObject* playerTagSpot, const Vec3& playerPartner,
                           gp::GameObject* enemyTagSpot, const Vec3& enemyPartner,
                           const std::vector<gp::GameObject*>& roundEndStages, float ringHalf) {
  using namespace combo_parts;
  const auto twoShot = [&](gp::GameObject* spot, const Vec3& partner) {
    const Vec3 at = spot->transform().position();
    const Vec3 between = (at + partner) * 0.5f;
    // Out on the partner's side of the corner, and a little back along that side.
    const Vec3 off = partner - at;
    const bool alongX = std::abs(off.x) > std::abs(off.z);
    const Vec3 out =
        alongX ? Vec3{off.x < 0.f ? -1.f : 1.f, 0, 0} : Vec3{0, 0, off.z < 0.f ? -1.f : 1.f};
    const Vec3 in =
        alongX ? Vec3{0, 0, at.z < 0.f ? 1.f : -1.f} : Vec3{at.x < 0.f ? 1.f : -1.f, 0, 0};
    const Vec3 eye = between + out * kTagDistance + in * kTagInwards + Vec3{0, kTagEyeHeight, 0};
    AddCloseUpFrame(kit, spot, kTagCloseUpPosition, kTagCloseUpRotation, eye,
                    between + Vec3{0, kTagLookHeight, 0});
  };
  twoShot(playerTagSpot, playerPartner);
  twoShot(enemyTagSpot, enemyPartner);
  for (gp::GameObject* stage : roundEndStages) {
    const Vec3 c = stage->transform().position();
    // The stage puts the winner on its near side and the loser on its far side.
    Vec3 eye = c;
    float best = -1e9f;
    for (float turn : kKnockOutTurns) {
      const Vec3 from = gp::Euler(0.f, turn, 0.f) * Vec3{0, 0, -kKnockOutDistance};
      const Vec3 candidate = c + from + Vec3{0, kKnockOutEyeHeight, 0};
      const float margin = ringHalf - std::max(std::abs(candidate.x), std::abs(candidate.z));
      if (margin > best + 1e-4f) {
        best = margin;
        eye = candidate;
      }
      if (margin >= kInsideTheRopes) break;
    }
    AddCloseUpFrame(kit, stage, kRoundEndPosition, kRoundEndRotation, eye,
                    c + Vec3{0, kKnockOutLookHeight, 0});
  }
}

}  // namespace grapplore::kit

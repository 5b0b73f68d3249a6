#include "match/barricade.h"

#include <algorithm>
#include <cmath>

#include "moves/level_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"

namespace grapplore {

void Barricade::LateUpdate() {
  // After the animators' root motion: what a step carried past a wall is taken back before the
  // frame is drawn or the next physics step sees it.
  for (gp::GameObject* fighter : {LevelManager::CurrentPlayer(), LevelManager::CurrentEnemy()})
    if (fighter && fighter->activeInHierarchy()) KeepInside(*fighter);
}

void Barricade::KeepInside(gp::GameObject& fighter) const {
  const auto* capsule = fighter.GetComponent<gp::CapsuleCollider>();
  const float radius = capsule ? capsule->radius() : 0.f;
  const gp::Vec3 middle = transform().position();
  gp::Vec3 at = fighter.transform().position();
  const gp::Vec3 start = at;
  for (const gp::BoxCollider* wall : gameObject().GetComponentsInChildren<gp::BoxCollider>()) {
    if (wall->isTrigger() || !wall->enabled()) continue;
    const gp::Transform& t = wall->transform();
    const gp::Vec3 half = wall->size() * t.lossyScale() * 0.5f;
    // The wall's thin way across is the way through it; its long way is where it stands.
    const bool thinX = half.x < half.z;
    const auto local = [&](const gp::Vec3& p) {
      return t.InverseTransformDirection(p - t.TransformPoint(wall->center()));
    };
    gp::Vec3 l = local(at);
    const gp::Vec3 m = local(middle);
    const float inward = (thinX ? m.x : m.z) < 0.f ? -1.f : 1.f;
    float& across = thinX ? l.x : l.z;
    const float least = (thinX ? half.x : half.z) + radius;
    if (across * inward >= least) continue;
    // Beside its end a fighter walks by; one put farther out past a corner than beside it is
    // behind this wall all the same.
    const float along = thinX ? l.z : l.x, alongHalf = thinX ? half.z : half.x;
    if (std::abs(along) - alongHalf > std::max(radius, least - across * inward)) continue;
    across = inward * least;
    const gp::Vec3 moved = t.TransformPoint(wall->center()) + t.TransformDirection(l);
    at.x = moved.x, at.z = moved.z;
  }
  if (at != start) fighter.transform().SetPosition(at);
}

}  // namespace grapplore

#pragma once
// What the combo manager's sources and the defend bar share: the fighters and actors now in the
// ring, and small steps every scripted sequence uses.
#include <string_view>

#include "common/types.h"
#include "match/user_stats.h"
#include "match/vfx_manager.h"
#include "moves/level_manager.h"
#include "moves/on_combo_enemy.h"
#include "platform/ui/selectable.h"

namespace grapplore::combo_parts {

inline LevelManager* Roster() {
  return LevelManager::level_Manager.Get();
}

inline gp::GameObject* PlayerFighter() {
  return LevelManager::CurrentPlayer();
}
inline gp::GameObject* EnemyFighter() {
  return LevelManager::CurrentEnemy();
}
inline gp::GameObject* PlayerActor() {
  return Roster() ? Roster()->PlayerActor() : nullptr;
}
inline gp::GameObject* EnemyActor() {
  return Roster() ? Roster()->EnemyActor() : nullptr;
}

/// A fight control that cannot be used now stays where it is, greyed: a tap lands on it and does
/// nothing, rather than on whatever lies beneath an empty place.
inline void SetOffered(gp::GameObject* control, bool usable) {
  if (auto* s = control ? control->GetComponent<gp::Selectable>() : nullptr)
    s->interactable = usable;
}

inline float HealthOf(gp::GameObject* fighter) {
  auto* stats = fighter ? fighter->GetComponent<User_Stats>() : nullptr;
  return stats ? stats->Health : 0.f;
}

inline float DistanceBetween(gp::GameObject* a, gp::GameObject* b) {
  if (!a || !b) return 1e9f;
  return gp::Distance(a->transform().position(), b->transform().position());
}

/// Turns `who` to face `target`, staying upright.
inline void Face(gp::GameObject* who, const gp::Vec3& target) {
  if (!who) return;
  gp::Vec3 at = target;
  at.y = who->transform().position().y;
  who->transform().LookAt(at);
}
inline void Face(gp::GameObject* who, gp::GameObject* target) {
  if (target) Face(who, target->transform().position());
}

inline void GiveController(gp::GameObject* actor, const ControllerPtr& controller) {
  if (auto* a = AnimatorOf(actor); a && controller) a->SetController(controller);
}

/// The tag-in's hand-touch effect, at the actor's combo effect point where it has one.
inline void TagEffectAt(gp::GameObject* actor) {
  VFXManager* vfx = VFXManager::vfx_Instance.Get();
  if (!vfx || !actor) return;
  gp::GameObject* point = actor;
  if (auto* side = actor->GetComponent<OnComboEnemy>(); side && side->comboVFXPoint)
    point = side->comboVFXPoint.Get();
  PlayEffect(vfx->playerChange.Get(), point);
}

inline void SetAnimatorBool(gp::GameObject* o, std::string_view name, bool v) {
  if (auto* a = AnimatorOf(o)) a->SetBool(name, v);
}
inline void SetAnimatorInt(gp::GameObject* o, std::string_view name, int v) {
  if (auto* a = AnimatorOf(o)) a->SetInteger(name, v);
}

/// The combo impact's delays for a combo by name: at contact, and after OnComboEffect.
struct ComboDelays {
  std::string_view name;
  float atContact;
  float fromEffect;
};
inline constexpr ComboDelays kComboDelays[] = {
    {"Combo1", 1.25f, 0.65f}, {"Combo2", 1.26f, 0.66f}, {"Combo3", 2.0f, 1.36f},
    {"Combo4", 2.04f, 1.44f}, {"Combo5", 1.25f, 0.65f},
};
inline const ComboDelays* DelaysOf(const ControllerPtr& c) {
  if (!c) return nullptr;
  for (const auto& d : kComboDelays)
    if (d.name == c->name) return &d;
  return nullptr;
}

inline const gp::Vec3 kTagCloseUpPosition{1.87f, 1.76f, -7.15f};
inline const gp::Vec3 kTagCloseUpRotation{7.6f, -0.4f, -1.076f};
inline const gp::Vec3 kRoundEndPosition{0.35f, 1.25f, -2.71f};
inline const gp::Vec3 kRoundEndRotation{16.726f, -0.7f, -1.1136f};

}  // namespace grapplore::combo_parts

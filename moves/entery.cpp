#include "moves/entery.h"

#include "moves/combo_manager.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"

#include "moves/combo_parts.h"

namespace grapplore {

using namespace combo_parts;

namespace {
constexpr float kSwapDelay = 2.f;
constexpr float kFirstCheck = 0.0001f;
constexpr float kCheckEvery = 0.1f;
constexpr float kRegainAfter = 4.f;

bool LiveObject(gp::GameObject* o) {
  return o && o->activeInHierarchy();
}
}  // namespace

void Entery::Reflect(gp::ClassInfo& c) {
  c.Method("EntryForPlayer", &Entery::EntryForPlayer)
      .Method("EntryForEnemy", &Entery::EntryForEnemy)
      .Method("TargetFinder", &Entery::TargetFinder)
      .Method("DelayForHammerRegain", &Entery::DelayForHammerRegain)
      .Field("isComboOnExitPoint", &Entery::isComboOnExitPoint)
      .Field("enemyCenterTarget", &Entery::enemyCenterTarget)
      .Field("playerCenterTarget", &Entery::playerCenterTarget);
}

void Entery::OnCollisionEnter(gp::Collision& collision) {
  TryBegin(collision.gameObject);
}

void Entery::Update() {
  // A throw or a walk out through a corner can leave a fighter outside without a touch; with no
  // wall between him and the crowd he would never come back and the match never end.
  // While another exit's re-entry walks them back, being outside is that sequence's business.
  const ComboManager* cm = ComboManager::cm_Instance.Get();
  if (isComboOnExitPoint || !cm || cm->isEntryCombo) return;
  for (gp::GameObject* fighter : {PlayerFighter(), EnemyFighter()})
    if (LiveObject(fighter) && Beyond(fighter)) {
      TryBegin(fighter);
      return;
    }
}

bool Entery::Beyond(const gp::GameObject* fighter) {
  if (!target) return false;
  const std::uint64_t stamp = transform().worldStamp();
  const std::uint64_t targetStamp = target->transform().worldStamp();
  if (!placed_ || stamp != placedAt_ || targetStamp != targetPlacedAt_) {
    placed_ = true;
    placedAt_ = stamp;
    targetPlacedAt_ = targetStamp;
    at_ = transform().position();
    gp::Vec3 outwards = at_ - target->transform().position();
    outwards.y = 0.f;
    const float length = glm::length(outwards);
    outwards_ = length > 1e-4f ? outwards / length : gp::Vec3{0.f};
  }
  if (outwards_ == gp::Vec3{0.f}) return false;
  gp::Vec3 past = fighter->transform().position() - at_;
  past.y = 0.f;
  return glm::dot(past, outwards_) > 0.f;
}

void Entery::TryBegin(gp::GameObject* other) {
  if (!other || isComboOnExitPoint) return;
  const bool player = other->CompareTag("Player");
  if (!player && !other->CompareTag("Enemy")) return;
  ComboManager* cm = ComboManager::cm_Instance.Get();
  if (!cm) return;
  // Only a fighter in open play walks back in: one already in a scripted move, or a match that
  // is over, belongs to that sequence.
  if (other != PlayerFighter() && other != EnemyFighter()) return;
  if (ComboManager::comboInPlay || cm->chairAttackPressed || cm->isHammerAttackHappend ||
      cm->isRoundEned || !cm->winnerPerson.empty())
    return;
  Begin(player ? "EntryForPlayer" : "EntryForEnemy");
}

// The caller has already checked that the ComboManager exists. isEntryCombo goes up now rather
// than at the swap, so the player's hammer and both sides' furniture attacks are refused during
// the delay too.
void Entery::Begin(const char* call) {
  ComboManager* cm = ComboManager::cm_Instance.Get();
  isComboOnExitPoint = true;
  cm->isEntryCombo = true;
  cm->hammerAttackHappening = true;
  // Cuts off the eight letters of "EntryFor", leaving "Player" or "Enemy". A shorter call name
  // would make substr throw.
  spdlog::info("{} is out of the ring at {}", std::string_view(call).substr(8), name());
  Invoke(call, kSwapDelay);
}

namespace {
// The swap can no longer happen when a fighter left the ring meanwhile (a tag-in, the round
// end): the re-entry is dropped.
bool CanSwap() {
  return LiveObject(PlayerFighter()) && LiveObject(EnemyFighter()) && !LiveObject(PlayerActor()) &&
         !LiveObject(EnemyActor());
}
}  // namespace

void Entery::EntryForPlayer() {
  ComboManager* cm = ComboManager::cm_Instance.Get();
  // Checked again because two seconds have passed since the touch.
  if (!cm || !target || !CanSwap()) {
    Drop();
    return;
  }
  // Tells TargetFinder which actor has to be back inside the ropes.
  playerWentOut_ = true;
  cm->ActorSwap();
  GiveController(EnemyActor(), cm->entryRev);
  GiveController(PlayerActor(), cm->entry);
  Face(PlayerActor(), target.Get());
  Face(EnemyActor(), target.Get());
  SetAnimatorInt(cm->cameraPivot.Get(), "Zoom", 2);
  // The flags work crosswise in TargetFinder: while this one is false the opponent's actor is kept
  // turned to the target, until the player's actor arrives there.
  playerCenterTarget = false;
  SetAnimatorBool(EnemyActor(), "IsEnter", true);
  InvokeRepeating("TargetFinder", kFirstCheck, kCheckEvery);
}

void Entery::EntryForEnemy() {
  ComboManager* cm = ComboManager::cm_Instance.Get();
  if (!cm || !target || !CanSwap()) {
    Drop();
    return;
  }
  playerWentOut_ = false;
  cm->ActorSwap();
  GiveController(EnemyActor(), cm->entry);
  GiveController(PlayerActor(), cm->entryRev);
  Face(EnemyActor(), target.Get());
  Face(PlayerActor(), target.Get());
  SetAnimatorBool(PlayerActor(), "IsEnter", true);
  SetAnimatorInt(cm->cameraPivot.Get(), "Zoom", 2);
  enemyCenterTarget = false;
  InvokeRepeating("TargetFinder", kFirstCheck, kCheckEvery);
}

// This exit's own flag is cleared whatever happens; the shared one only when no other exit is
// still busy.
void Entery::Drop() {
  spdlog::info("The re-entry at {} is dropped", name());
  isComboOnExitPoint = false;
  // Another exit's re-entry may be the one holding the fighters.
  for (const Entery* other : engine().FindObjectsOfType<Entery>())
    if (other != this && other->isComboOnExitPoint) return;
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) cm->isEntryCombo = false;
}

void Entery::TargetFinder() {
  ComboManager* cm = ComboManager::cm_Instance.Get();
  gp::GameObject* enemyActor = EnemyActor();
  gp::GameObject* playerActor = PlayerActor();
  // Meeting at the ropes is not back in: a fighter put back out there would step straight onto
  // the exit again.
  gp::GameObject* outside = playerWentOut_ ? playerActor : enemyActor;
  // With the default distances, an outside actor 1.5 from the target and 1.1 from the other actor
  // ends the re-entry; at 1.7 from the target it goes on, however close the two are. Without a
  // target only the meeting counts.
  const bool backIn = !target || DistanceBetween(outside, target.Get()) < backInDistance;
  if (cm && backIn && DistanceBetween(enemyActor, playerActor) < meetDistance) {
    SetAnimatorInt(cm->cameraPivot.Get(), "Zoom", 1);
    // Without this the repeating check would go on after the fighters are restored and end the
    // re-entry again.
    CancelInvoke("TargetFinder");
    Invoke("DelayForHammerRegain", kRegainAfter);
    cm->isEntryCombo = false;
    isComboOnExitPoint = false;
    cm->FighterRestore();
    spdlog::info("Both fighters are back in the ring");
    return;
  }
  if (!target) return;
  if (!enemyCenterTarget) Face(playerActor, target.Get());
  if (!playerCenterTarget) Face(enemyActor, target.Get());
  // Arrival stops the walk and the turning tied to this flag, but not the re-entry, which still
  // waits for the two to meet.
  if (enemyActor && DistanceBetween(enemyActor, target.Get()) < arriveDistance) {
    SetAnimatorBool(enemyActor, "IsEnter", false);
    enemyCenterTarget = true;
  }
  if (playerActor && DistanceBetween(playerActor, target.Get()) < arriveDistance) {
    SetAnimatorBool(playerActor, "IsEnter", false);
    playerCenterTarget = true;
  }
}

void Entery::DelayForHammerRegain() {
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) cm->hammerAttackHappening = false;
}

}  // namespace grapplore

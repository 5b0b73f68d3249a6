/*
 * Decides frame by frame which weapon buttons are offered and when the opponent tries for a
 * weapon. OpenFight tells whether ordinary fighting is going on, and only then does fightSeconds_
 * advance, so the delays count fighting time rather than clock time. The buttons and the
 * opponent's schedule both read that one counter, which is why Update advances it first.
 */
#include "moves/weapon_offer.h"

#include "match/fk_manage.h"
#include "moves/combo_manager.h"

#include "moves/combo_parts.h"

namespace grapplore {

using namespace combo_parts;

namespace {
bool Live(gp::GameObject* o) {
  return o && o->activeInHierarchy();
}
}  // namespace

void WeaponOffer::Reflect(gp::ClassInfo& c) {
  c.Computed<WeaponOffer>("openFight", [](const WeaponOffer& w) {
     return w.OpenFight();
   }).Computed<WeaponOffer>("fightSeconds", [](const WeaponOffer& w) { return w.fightSeconds_; });
}

bool WeaponOffer::OpenFight() const {
  ComboManager* cm = ComboManager::cm_Instance.Get();
  const FKManage* fk = manager.Get();
  if (!cm || !fk || !fk->RoundStarted || fk->RoundEnded) return false;
  // Both fighters must be active and both combo actors inactive; a combo, an entry, a weapon
  // attack, a finished round or a named winner also closes the fight.
  return Live(PlayerFighter()) && Live(EnemyFighter()) && !Live(PlayerActor()) &&
         !Live(EnemyActor()) && !ComboManager::comboInPlay && !cm->isEntryCombo &&
         !cm->chairAttackPressed && !cm->isHammerAttackHappend && !cm->isRoundEned &&
         cm->winnerPerson.empty();
}

bool WeaponOffer::FurnitureWithinReach() const {
  ComboManager* cm = ComboManager::cm_Instance.Get();
  if (!cm) return false;
  // The order chair, table, stair must match the order of groundWeapons, since one index reads
  // both. An item counts only while its object is active.
  const bool near[] = {cm->isChairNear, cm->isTableNear, cm->isStairNear};
  for (int i = 0; i < 3; ++i)
    if (near[i] && Live(At(cm->groundWeapons, i))) return true;
  return false;
}

void WeaponOffer::Update() {
  ComboManager* cm = ComboManager::cm_Instance.Get();
  const bool open = OpenFight();
  if (open) fightSeconds_ += Time().deltaTime();
  // At 8 health or less on either side both buttons go away; the opponent's tries below do not
  // check this.
  const bool healthy = HealthOf(PlayerFighter()) > 8.f && HealthOf(EnemyFighter()) > 8.f;
  SetOffered(hammerButton.Get(),
             open && healthy && cm && !cm->ishammerPicked && fightSeconds_ >= hammerAfterSeconds);
  SetOffered(furnitureButton.Get(),
             open && healthy && fightSeconds_ >= furnitureAfterSeconds && FurnitureWithinReach());

  // Breaks in the fight hold the schedule where it is, because fightSeconds_ stands still too.
  if (!open || !cm || fightSeconds_ < furnitureAfterSeconds) return;
  // Zero means nothing is scheduled yet. With the default values the count starts at 12 s, so the
  // tries come at about 21, 30 and 39 s of open fighting.
  if (nextEnemyTry_ == 0.f) nextEnemyTry_ = fightSeconds_ + enemyTryEvery;
  if (fightSeconds_ < nextEnemyTry_) return;
  nextEnemyTry_ = fightSeconds_ + enemyTryEvery;
  // With furniture at hand the opponent goes for it; otherwise it reaches for a hammer, which
  // only holds off its next weapon.
  const bool furniture = cm->isChairNear_Enemy || cm->isTableNear_Enemy || cm->isStairNear_Enemy;
  if (furniture)
    cm->AttackCallFunc_Enemy();
  else
    cm->EnemyDelayForAttack();
}

}  // namespace grapplore

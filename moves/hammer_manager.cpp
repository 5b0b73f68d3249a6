/*
 * Plays out a hammer attack on the two combo actors as a chain of timed steps. The impact methods
 * choose whom to hurt by this actor's tag, while the reaction steps choose attacker and victim by
 * the shared hammerPerson, which therefore has to stay set until the attack ends.
 * ReactionOnHammerHit starts a light or a heavy chain, and both meet in OnHammerAttackHappend,
 * which restores the fighters and clears the shared state. DelayForHammerRegain releases
 * hammerAttackHappening last, 4 s later.
 */
#include "moves/hammer_manager.h"

#include "common/keys.h"
#include "match/hit_reaction.h"
#include "match/vfx_manager.h"
#include "moves/combo_manager.h"
#include "moves/defends.h"
#include "moves/health_manager_according_level.h"
#include "moves/level_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"

#include "moves/combo_parts.h"

namespace grapplore {

using namespace combo_parts;

namespace {
constexpr float kSmallHit = 2.f;
constexpr float kLightDownAfter = 3.44f;
constexpr float kLightEndAfter = 6.f;
constexpr float kHeavyWait = 2.f;
constexpr float kHeavyEndAfter = 3.f;
constexpr float kIdleAfter = 0.1f;
constexpr float kHammerRegainAfter = 4.f;

ComboManager* Combos() {
  return ComboManager::cm_Instance.Get();
}
// Any hammerPerson other than "Enemy", an empty one or a missing manager included, makes the
// enemy's actor the victim and the player's the attacker.
gp::GameObject* Victim() {
  ComboManager* cm = Combos();
  return cm && cm->hammerPerson == "Enemy" ? PlayerActor() : EnemyActor();
}
gp::GameObject* Attacker() {
  ComboManager* cm = Combos();
  return cm && cm->hammerPerson == "Enemy" ? EnemyActor() : PlayerActor();
}
}  // namespace

void HammerManager::Reflect(gp::ClassInfo& c) {
  c.Method("HammerPicked", &HammerManager::HammerPicked)
      .Method("ReactionOnHammerHit", &HammerManager::ReactionOnHammerHit)
      .Method("SmallHitVFX", &HammerManager::SmallHitVFX)
      .Method("LargeHitVFX", &HammerManager::LargeHitVFX)
      .Method("OnHammerAttackHappend", &HammerManager::OnHammerAttackHappend)
      .Method("WaitForHeavyAttack", &HammerManager::WaitForHeavyAttack)
      .Method("IdleStateAfterReaction", &HammerManager::IdleStateAfterReaction)
      .Method("GettingDownOnHammer", &HammerManager::GettingDownOnHammer)
      .Method("DelayForHammerRegain", &HammerManager::DelayForHammerRegain)
      .Field("isLowerReaction", &HammerManager::isLowerReaction);
}

void HammerManager::Start() {
  SetActive(hammer.Get(), false);
}

gp::GameObject* HammerManager::OwnSide() const {
  return CompareTag("Player") ? PlayerFighter() : EnemyFighter();
}

gp::GameObject* HammerManager::OtherSide() const {
  return CompareTag("Player") ? EnemyFighter() : PlayerFighter();
}

void HammerManager::Hurt(gp::GameObject* fighter, float damage) {
  if (auto* hit = fighter ? fighter->GetComponent<HitReaction>() : nullptr) hit->TakeDamage(damage);
}

void HammerManager::HammerPicked() {
  // The prop shows from the moment the hammer is in hand.
  SetActive(hammer.Get(), true);
  Face(PlayerActor(), EnemyActor());
  Face(EnemyActor(), PlayerActor());
}

void HammerManager::SmallHitVFX() {
  if (VFXManager* vfx = VFXManager::vfx_Instance.Get())
    PlayEffect(vfx->combo3_VFX.Get(), vfxPoint ? vfxPoint.Get() : &gameObject());
  if (ComboManager* cm = Combos()) cm->PainByHammer();
  Hurt(OtherSide(), kSmallHit);
}

void HammerManager::LargeHitVFX() {
  if (VFXManager* vfx = VFXManager::vfx_Instance.Get())
    PlayEffect(vfx->kick_VFX.Get(), vfxPoint ? vfxPoint.Get() : &gameObject());
  if (ComboManager* cm = Combos()) cm->PainByHammer();
  HealthManagerAccordingLevel* tuning = HealthManagerAccordingLevel::h_Instance.Get();
  if (!tuning) {
    spdlog::warn("HammerManager: no level tuning; the hammer deals no damage");
    return;
  }
  Hurt(OtherSide(), tuning->hammerPowerLess);
  const bool easyPlayer = CompareTag("Player") && keys::Mode.Get(Prefs()) == values::ModeEasy;
  // The blow costs its own side health too: a comboPowerLess of 6 takes 6, but only 3 from the
  // player's side in easy mode.
  Hurt(OwnSide(), easyPlayer ? tuning->comboPowerLess - 3.f : tuning->comboPowerLess);
}

void HammerManager::ReactionOnHammerHit() {
  ComboManager* cm = Combos();
  if (!cm) return;
  // Counts other than 1 and 2 start nothing. A light hit ends the attack 3.44 + 6 = 9.44 s later,
  // a heavy one after 2 + 3 = 5 s.
  if (cm->hammerAttackCount == 1) {
    SetAnimatorInt(Victim(), "HammerReaction", 1);
    Invoke("IdleStateAfterReaction", kIdleAfter);
    // A repeated light hit plays the reaction again but must not queue a second fall.
    // OnHammerAttackHappend clears the flag for the next attack.
    if (!isLowerReaction) {
      isLowerReaction = true;
      Invoke("GettingDownOnHammer", kLightDownAfter);
    }
  } else if (cm->hammerAttackCount == 2) {
    SetAnimatorInt(Victim(), "HammerReaction", 2);
    Invoke("WaitForHeavyAttack", kHeavyWait);
  }
}

void HammerManager::IdleStateAfterReaction() {
  SetAnimatorInt(Victim(), "HammerReaction", 0);
  if (ComboManager* cm = Combos()) SetAnimatorInt(cm->cameraPivot.Get(), "Zoom", 1);
}

void HammerManager::GettingDownOnHammer() {
  SetAnimatorBool(Victim(), "LowReactionDown", true);
  if (ComboManager* cm = Combos(); cm && cm->_throwSound)
    gp::AudioSource::PlayClipAtPoint(engine(), cm->_throwSound, transform().position());
  Invoke("OnHammerAttackHappend", kLightEndAfter);
}

void HammerManager::WaitForHeavyAttack() {
  SetAnimatorBool(Attacker(), "hammerPick", false);
  Invoke("OnHammerAttackHappend", kHeavyEndAfter);
  Invoke("IdleStateAfterReaction", kIdleAfter);
}

// If a heavy hit follows a light one by 2 s, the heavy chain ends the attack at 7 s, and the light
// chain's call at 9.44 s does nothing if hammerPerson is still empty.
void HammerManager::OnHammerAttackHappend() {
  ComboManager* cm = Combos();
  // Two of the chain's steps may both end the attack; only a running one ends.
  if (!cm || cm->hammerPerson.empty()) return;
  cm->FighterRestore();
  // Looked up before hammerPerson is cleared: afterwards Attacker() would name the player's actor
  // even for the enemy's attack, and the enemy's prop would stay in view. The prop comes from the
  // attacker's own component, since this one may sit on the victim.
  gp::GameObject* attacker = Attacker();
  if (auto* own = attacker ? attacker->GetComponent<HammerManager>() : nullptr)
    SetActive(own->hammer.Get(), false);
  cm->hammerButtonClickByPlayer = cm->isHammerAttackHappend = false;
  cm->hammerPerson.clear();
  isLowerReaction = false;
  // The static flag holds back damage while it is set, so leaving it on would carry that into open
  // play.
  Defends::isDefend = false;
  spdlog::info("The hammer attack is over");
  Invoke("DelayForHammerRegain", kHammerRegainAfter);
}

void HammerManager::DelayForHammerRegain() {
  if (ComboManager* cm = Combos()) cm->hammerAttackHappening = false;
}

}  // namespace grapplore

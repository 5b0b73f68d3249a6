/*
 * Drives a match's scripted sequences, in which combo actors stand in for the fighters. Start
 * fills the combo slots, resets the flags and schedules the first delayed calls. From then on
 * Update polls: the tag-in, contact and taunt steps each wait for a flag and a distance, clear the
 * flag so that they act once, start the animations and leave later steps to Invoke. A finished
 * tag-in starts a combo through OnComboClick, and the round-end check comes last in the frame. The
 * flags are shared through the ComboState base, so code elsewhere can start or hold back a step by
 * changing one.
 */
#include "moves/combo_manager.h"

#include <algorithm>

#include "common/keys.h"
#include "moves/defends.h"
#include "moves/level_manager.h"
#include "moves/on_combo_enemy.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/render/particle_system.h"
#include "platform/services/device.h"
#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"
#include "platform/tween/tween_scale.h"

#include "moves/combo_parts.h"

namespace grapplore {

using namespace combo_parts;

// The names given to Invoke in this class, such as "SP_Entry" or "WaitForPause", are registered
// here under the same spelling, so a renamed method needs both places changed. comboInPlay and
// isDefend are static and have no member pointer to register as a field, which is why they are
// computed values.
void ComboManager::Reflect(gp::ClassInfo& c) {
  c.Method("OnComboClick", &ComboManager::OnComboClick)
      .Method("EnemyComboTurnOn", &ComboManager::EnemyComboTurnOn)
      .Method("OnComboAttackVfx", &ComboManager::OnComboAttackVfx)
      .Method("OnComboEffect", &ComboManager::OnComboEffect)
      .Method("Vibrate", &ComboManager::Vibrate)
      .Method("DisableAnimator", &ComboManager::DisableAnimator)
      .Method("WaitForPause", &ComboManager::WaitForPause)
      .Method("onAnimationComplete", &ComboManager::onAnimationComplete)
      .Method("OnTauntCall", &ComboManager::OnTauntCall)
      .Method("WaitForHammer", &ComboManager::WaitForHammer)
      .Method("PlayerTauntDelay", &ComboManager::PlayerTauntDelay)
      .Method("EnemyTaunt", &ComboManager::EnemyTaunt)
      .Method("PlayerComboButtonNonIteractive", &ComboManager::PlayerComboButtonNonIteractive)
      .Method("AnimationSpeedSlower", &ComboManager::AnimationSpeedSlower)
      .Method("AnimationSpeedFaster", &ComboManager::AnimationSpeedFaster)
      .Method("CameraZoomOut", &ComboManager::CameraZoomOut)
      .Method("CameraZoomIn", &ComboManager::CameraZoomIn)
      .Method("LookAtTarget", &ComboManager::LookAtTarget)
      .Method("TrueForUpdate", &ComboManager::TrueForUpdate)
      .Method("SecondPlayerCall", &ComboManager::SecondPlayerCall)
      .Method("SecondEnemyCall", &ComboManager::SecondEnemyCall)
      .Method("OnHandTouchPlayer", &ComboManager::OnHandTouchPlayer)
      .Method("OnHandTouchEnemy", &ComboManager::OnHandTouchEnemy)
      .Method("SP_Entry", &ComboManager::SP_Entry)
      .Method("SE_Entry", &ComboManager::SE_Entry)
      .Method("RoundEnd", &ComboManager::RoundEnd)
      .Method("WaitForLoser", &ComboManager::WaitForLoser)
      .Method("HammerAttack", &ComboManager::HammerAttack)
      .Method("EnemyDelayForAttack", &ComboManager::EnemyDelayForAttack)
      .Method("AttackByEnemy", &ComboManager::AttackByEnemy)
      .Method("WaitForHammerAttack", &ComboManager::WaitForHammerAttack)
      .Method("PainByHammer", &ComboManager::PainByHammer)
      .Method("ChairTableAttack", &ComboManager::ChairTableAttack)
      .Method("AttackCallFunc_Enemy", &ComboManager::AttackCallFunc_Enemy)
      .Method("OnAttackComplete", &ComboManager::OnAttackComplete)
      .Method("EnableRandomGroundWeapon", &ComboManager::EnableRandomGroundWeapon)
      .Method("OnComboBroken", &ComboManager::OnComboBroken)
      .Computed<ComboManager>("comboInPlay", [](const ComboManager&) { return comboInPlay; })
      .Field<ComboManager>("comboPerson", &ComboManager::comboPerson)
      .Field<ComboManager>("winnerPerson", &ComboManager::winnerPerson)
      .Field<ComboManager>("isComboActive", &ComboManager::isComboActive)
      .Field<ComboManager>("isComboOver", &ComboManager::isComboOver)
      .Field<ComboManager>("forEnemyReaction", &ComboManager::forEnemyReaction)
      .Field<ComboManager>("forPlayerReaction", &ComboManager::forPlayerReaction)
      .Field<ComboManager>("tauntOfPlayer", &ComboManager::tauntOfPlayer)
      .Field<ComboManager>("tauntOfEnemy", &ComboManager::tauntOfEnemy)
      .Field<ComboManager>("enemyComboCounter", &ComboManager::enemyComboCounter)
      .Field<ComboManager>("isPlayerInside", &ComboManager::isPlayerInside)
      .Field<ComboManager>("isEnemyInside", &ComboManager::isEnemyInside)
      .Field<ComboManager>("isEntryCombo", &ComboManager::isEntryCombo)
      .Field<ComboManager>("isRoundEned", &ComboManager::isRoundEned)
      .Field<ComboManager>("isSecondCall", &ComboManager::isSecondCall)
      .Field<ComboManager>("isPlayerEnter", &ComboManager::isPlayerEnter)
      .Field<ComboManager>("isSecondCallForEnemy", &ComboManager::isSecondCallForEnemy)
      .Field<ComboManager>("isEnemyEnter", &ComboManager::isEnemyEnter)
      .Field<ComboManager>("isPlayerChange", &ComboManager::isPlayerChange)
      .Field<ComboManager>("isEnemyChange", &ComboManager::isEnemyChange)
      .Field<ComboManager>("isHandingOver", &ComboManager::isHandingOver)
      .Field<ComboManager>("ComboDisabler", &ComboManager::ComboDisabler)
      .Field<ComboManager>("cameraViewValue", &ComboManager::cameraViewValue)
      .Field<ComboManager>("randAnimator", &ComboManager::randAnimator)
      .Field<ComboManager>("hammerPerson", &ComboManager::hammerPerson)
      .Field<ComboManager>("chairTablePerson", &ComboManager::chairTablePerson)
      .Field<ComboManager>("ishammerPicked", &ComboManager::ishammerPicked)
      .Field<ComboManager>("hammerButtonClickByPlayer", &ComboManager::hammerButtonClickByPlayer)
      .Field<ComboManager>("hammerAttackHappening", &ComboManager::hammerAttackHappening)
      .Field<ComboManager>("isHammerAttackHappend", &ComboManager::isHammerAttackHappend)
      .Field<ComboManager>("hammerAttackCount", &ComboManager::hammerAttackCount)
      .Field<ComboManager>("IsAttackByEnemy", &ComboManager::IsAttackByEnemy)
      .Field<ComboManager>("isChairButtonPressed", &ComboManager::isChairButtonPressed)
      .Field<ComboManager>("chairAttackPressed", &ComboManager::chairAttackPressed)
      .Field<ComboManager>("isChairNear", &ComboManager::isChairNear)
      .Field<ComboManager>("isTableNear", &ComboManager::isTableNear)
      .Field<ComboManager>("isStairNear", &ComboManager::isStairNear)
      .Field<ComboManager>("isChairNear_Enemy", &ComboManager::isChairNear_Enemy)
      .Field<ComboManager>("isTableNear_Enemy", &ComboManager::isTableNear_Enemy)
      .Field<ComboManager>("isStairNear_Enemy", &ComboManager::isStairNear_Enemy)
      .Computed<ComboManager>("isDefend", [](const ComboManager&) { return Defends::isDefend; });
}

// Gives readers the flags without the full ComboManager type. cm_Instance is set in Start, not in
// Awake, so code that runs earlier in the first match has to expect no instance.
ComboState* ComboState::Current() {
  return ComboManager::cm_Instance.Get();
}

// These two are static and outlive the scene's components. Without the reset, a match left in
// mid-combo would hand its true values to the next one.
void ResetMatchStatics() {
  ComboState::comboInPlay = false;
  Defends::isDefend = false;
}

// ---------------------------------------------------------------- start

// Here rather than in the scenario setup: every match has its combo manager, not every one its
// scenario setup, and all of a scene's components wake before its first frame, where the flags
// are first read. So a match reloaded mid-combo (a restart through "Loading", the next level)
// starts with them clear.
void ComboManager::Awake() {
  ResetMatchStatics();
}

void ComboManager::Start() {
  // The first manager to start stays the instance; a later one does not replace it while the
  // reference holds.
  if (!cm_Instance) cm_Instance = this;

  SetActive(playerComboButton.Get(), true);
  SetOffered(playerComboButton.Get(), true);
  SetActive(cameraPivot.Get(), true);
  if (auto* a = AnimatorOf(ring.Get())) a->SetEnabled(false);
  if (auto* a = AnimatorOf(rope.Get())) a->SetEnabled(false);
  SetActive(secondE_Hint.Get(), false);
  SetActive(hint.Get(), false);

  // Zero means the partner has not been called yet. Update hides the partner hint as soon as this
  // value is anything else.
  keys::P2Player.Set(Prefs(), 0);
  keys::ComboCount.Set(Prefs(), 3);

  // Three slots whatever the loadout holds; the stored combo names pick the controllers.
  const int count = std::max(0, keys::ComboCount.Get(Prefs()));
  // Both lists get the same length because one slot number indexes the two of them: the attacker's
  // controller in the first, the matching reaction in the second. Slots that nothing fills stay
  // null.
  playerCombos_Animator.assign(static_cast<std::size_t>(count), nullptr);
  enemiesCombos_Animator.assign(static_cast<std::size_t>(count), nullptr);
  // First a default by position, so a slot whose stored name matches no controller still has a
  // pair to play.
  for (int i = 0; i < count; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    if (idx < comboPlayersAnimator.size()) playerCombos_Animator[idx] = comboPlayersAnimator[idx];
    if (idx < comboEnemiesAnimator.size()) enemiesCombos_Animator[idx] = comboEnemiesAnimator[idx];
  }
  const std::string slotNames[3] = {keys::combo1.Get(Prefs()), keys::combo2.Get(Prefs()),
                                    keys::combo3.Get(Prefs())};
  // Then the stored names replace the defaults. If combo2 names the controller at index 5, slot 1
  // takes entry 5 of both source lists, which keeps the attack with its own reaction. Where the
  // opponents' list is shorter, the reaction becomes null instead of keeping the default, which
  // would belong to another attack.
  for (std::size_t j = 0; j < comboPlayersAnimator.size(); ++j) {
    const ControllerPtr& c = comboPlayersAnimator[j];
    if (!c) continue;
    for (std::size_t slot = 0; slot < 3; ++slot) {
      if (c->name != slotNames[slot]) continue;
      if (slot < playerCombos_Animator.size()) {
        playerCombos_Animator[slot] = c;
        enemiesCombos_Animator[slot] =
            j < comboEnemiesAnimator.size() ? comboEnemiesAnimator[j] : nullptr;
      }
      // A controller fills only the first slot that names it. If two slots store the same name,
      // the second keeps its default by position.
      break;
    }
  }

  // Two flags start true, unlike the ones cleared below. ComboDisabler works opposite to its name:
  // Update offers the combo button only while it is true.
  ComboDisabler = true;
  hammerAttackHappening = true;
  cameraViewValue = 47.f;
  comboPerson = "Player";
  enemyComboCounter = randAnimator = hammerAttackCount = comboRandForEnemy = 0;
  tauntOfEnemy = tauntOfPlayer = tauntDelay = isComboActive = isPostioned = false;
  forEnemyReaction = forPlayerReaction = isComboOver = isEntryCombo = false;
  isRoundEned = isSecondCall = isPlayerEnter = isSecondCallForEnemy = isEnemyEnter = false;
  isPlayerChange = isEnemyChange = isHandingOver = IsAttackByEnemy = false;
  ishammerPicked = hammerButtonClickByPlayer = isHammerAttackHappend = false;
  isChairButtonPressed = chairAttackPressed = false;
  isChairNear = isTableNear = isStairNear = false;
  isChairNear_Enemy = isTableNear_Enemy = isStairNear_Enemy = false;
  hammerPerson.clear();
  chairTablePerson.clear();

  // The pivot's animator is switched on before its "Zoom" value is set, while those of the ring
  // and the rope were switched off above.
  if (auto* a = AnimatorOf(cameraPivot.Get())) {
    a->SetEnabled(true);
    a->SetInteger("Zoom", 1);
  }
  Invoke("TrueForUpdate", 0.5f);
  Invoke("EnableRandomGroundWeapon", 0.5f);
}

// ---------------------------------------------------------------- the frame

void ComboManager::Update() {
  // Partner hint.
  if (keys::Enemy2.Get(Prefs()) == values::NoEnemy || keys::P2Player.Get(Prefs()) != 0) {
    // Runs every frame in which there is no second opponent or the partner has already been
    // called, so a hint shown elsewhere in that time is hidden again.
    SetActive(hint.Get(), false);
    if (auto* h = hint.Get())
      if (auto* t = h->GetComponent<gp::TweenRotation>()) t->SetEnabled(true);
    if (auto* p = p2Player.Get())
      if (auto* t = p->GetComponent<gp::TweenScale>()) t->SetEnabled(false);
  }

  LevelManager* roster = Roster();
  // Tag-in phases, player side.
  if (isSecondCall && tempPos && DistanceBetween(PlayerActor(), tempPos.Get()) <= 0.5f) {
    // The player's actor stays within 0.5 of the spot for many frames. Clearing the flag first
    // makes the hand touch and the delayed SP_Entry happen once per call.
    isSecondCall = false;
    isHandingOver = true;
    SetAnimatorBool(PlayerActor(), "IsReachNear", true);
    OnHandTouchPlayer();
    Invoke("SP_Entry", 1.1f);
  }
  // The last tag-in phase: the partner's combo actor has entered and walks up to the opponent's.
  // At a distance of 1.0 or less, both actors give way to the fighters they stand for.
  if (isPlayerEnter && roster) {
    gp::GameObject* partnerActor = At(roster->comboPlayers, roster->s_playerRand);
    if (DistanceBetween(EnemyActor(), partnerActor) <= 1.0f) {
      isPlayerEnter = false;
      gp::GameObject* partner = At(roster->players, roster->s_playerRand);
      // CopyPose takes the source first. The poses are copied before the fighters are shown, so
      // they appear exactly where the actors stood.
      CopyPose(partnerActor, partner);
      CopyPose(EnemyActor(), EnemyFighter());
      SetActive(partner, true);
      SetActive(partnerActor, false);
      SetActive(EnemyFighter(), true);
      SetActive(EnemyActor(), false);
      CameraReturn();
      // The partner becomes the current player before OnComboClick starts the combo, so code that
      // reads playerRand from there on finds the partner and not the one who left.
      roster->playerRand = roster->s_playerRand;
      spdlog::info("The partner is in the ring");
      OnComboClick("Player");
    }
  }
  // Tag-in phases, opponent side.
  if (isSecondCallForEnemy && tempPos_E && DistanceBetween(EnemyActor(), tempPos_E.Get()) <= 0.5f) {
    // The same phase as on the player's side, with its own flag and spot, so the two sides can tag
    // in independently of each other.
    isSecondCallForEnemy = false;
    isHandingOver = true;
    SetAnimatorBool(EnemyActor(), "IsReachNear", true);
    OnHandTouchEnemy();
    Invoke("SE_Entry", 1.1f);
  }
  // Mirrors the player's side: here the distance is measured from the player's actor to the
  // partner's, and the new index goes to enemyRand_1. The combo that follows belongs to "Enemy".
  if (isEnemyEnter && roster) {
    gp::GameObject* partnerActor = At(roster->comboEnemy, roster->s_enemyRand);
    if (DistanceBetween(PlayerActor(), partnerActor) <= 1.0f) {
      isEnemyEnter = false;
      gp::GameObject* partner = At(roster->enemy, roster->s_enemyRand);
      CopyPose(PlayerActor(), PlayerFighter());
      CopyPose(partnerActor, partner);
      SetActive(PlayerFighter(), true);
      SetActive(PlayerActor(), false);
      SetActive(partner, true);
      SetActive(partnerActor, false);
      CameraReturn();
      roster->enemyRand_1 = roster->s_enemyRand;
      spdlog::info("The opponent's partner is in the ring");
      OnComboClick("Enemy");
    }
  }

  // Combo button.
  gp::GameObject* playerFighter = PlayerFighter();
  // Worked out anew each frame, so it overrides what Start set. The button goes while the player's
  // fighter is swapped out for its actor, and while both isPlayerInside and isEnemyInside are set;
  // one of the two alone does not block it.
  SetOffered(playerComboButton.Get(), ComboDisabler && playerFighter &&
                                          playerFighter->activeInHierarchy() &&
                                          !(isPlayerInside && isEnemyInside));

  // Combo contact.
  if (isComboActive && DistanceBetween(EnemyActor(), PlayerActor()) <= 1.0f) {
    // The actors stay close during the whole move, so the flag is cleared at the first contact or
    // the combo would start again every frame.
    isComboActive = false;
    // A negative randAnimator falls back to slot 0. One past the end gives a null controller,
    // which the code below must be able to take: the animations start, and only the delayed effect
    // depends on the delays found for it.
    const std::size_t slot = static_cast<std::size_t>(std::max(0, randAnimator));
    const ControllerPtr attacker =
        slot < playerCombos_Animator.size() ? playerCombos_Animator[slot] : nullptr;
    // "playerCombo" is set on whoever attacks and "enemyCombo" on whoever takes the move. On the
    // opponent's turn the two therefore change sides, while the timing still comes from
    // playerCombos_Animator, the list of attacks.
    if (comboPerson == "Player") {
      SetAnimatorBool(PlayerActor(), "playerCombo", true);
      SetAnimatorBool(EnemyActor(), "enemyCombo", true);
      PlaySound(throwSound);
      isPostioned = true;
      if (const auto* d = DelaysOf(attacker)) Invoke("OnComboAttackVfx", d->atContact);
    } else {
      SetAnimatorBool(PlayerActor(), "enemyCombo", true);
      SetAnimatorBool(EnemyActor(), "playerCombo", true);
      isPostioned = false;
      // Only the opponent's combo looks at health. With more than 30 left the move goes on with
      // its sound and timed effect; at exactly 30 or less these are left out and WaitForPause
      // follows after 0.6 s.
      if (HealthOf(playerFighter) > 30.f) {
        PlaySound(throwSound);
        if (const auto* d = DelaysOf(attacker)) Invoke("OnComboAttackVfx", d->atContact);
      } else {
        Invoke("WaitForPause", 0.6f);
      }
    }
  }

  // The opponent's combo turn: every second landed hit. Two hits can land in one frame (two
  // opponents at once), so a count past 2 is a turn too rather than the end of all turns.
  if (enemyComboCounter >= 2) {
    // Reset before the fighter is checked, so a turn that comes up while the opponent's fighter is
    // hidden is dropped, not saved for later.
    enemyComboCounter = 0;
    if (gp::GameObject* e = EnemyFighter(); e && e->activeInHierarchy()) EnemyComboTurnOn();
  }

  // Taunts once the fighters have parted.
  if (DistanceBetween(EnemyFighter(), playerFighter) > 1.4f) {
    // tauntOfEnemy starts with the player's taunt, one of three at random, and EnemyTaunt follows
    // 2 s later. The flag waits until the fighters are more than 1.4 apart.
    if (tauntOfEnemy) {
      tauntDelay = true;
      tauntOfEnemy = false;
      SetAnimatorInt(playerFighter, "PlayerTaunt", Random().RangeInclusive(1, 3));
      Invoke("EnemyTaunt", 2.f);
    }
    // The opposite order: the opponent taunts first and the player's part follows after 2 s. This
    // check is independent of the one above, so with both flags set both pairs start in the same
    // frame. tauntDelay is set only by the other one.
    if (tauntOfPlayer) {
      tauntOfPlayer = false;
      SetAnimatorInt(EnemyFighter(), "EnemyTaunt", Random().RangeInclusive(1, 3));
      Invoke("PlayerTauntDelay", 2.f);
    }
  }

  RoundEndContact();
}

// ---------------------------------------------------------------- swap

void ComboManager::ActorSwap() {
  // Poses are copied while the fighters are still the visible pair, so the actors take over on the
  // same spot. Each actor is shown before its fighter is hidden, which leaves no moment without a
  // body.
  CopyPose(PlayerFighter(), PlayerActor());
  CopyPose(EnemyFighter(), EnemyActor());
  SetActive(PlayerActor(), true);
  SetActive(PlayerFighter(), false);
  SetActive(EnemyActor(), true);
  SetActive(EnemyFighter(), false);
}

// The reverse of ActorSwap. The actors have moved during the sequence, so the fighters must take
// over their poses first or they would jump back to where the swap began.
void ComboManager::FighterRestore() {
  CopyPose(PlayerActor(), PlayerFighter());
  CopyPose(EnemyActor(), EnemyFighter());
  SetActive(PlayerFighter(), true);
  SetActive(PlayerActor(), false);
  SetActive(EnemyFighter(), true);
  SetActive(EnemyActor(), false);
}

void ComboManager::PlaySound(const gp::AudioClipPtr& clip) {
  // A missing clip and the player's sound setting are both handled here, so callers need to check
  // neither.
  if (!clip || !keys::Sound.IsOn(Prefs())) return;
  gp::AudioSource::PlayClipAtPoint(engine(), clip, transform().position(), 1.f);
}

}  // namespace grapplore

// Combos, taunts, the combo button, slow motion and the field of view.
#include "moves/combo_manager.h"

#include <algorithm>

#include "common/keys.h"
#include "match/vfx_manager.h"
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

// ---------------------------------------------------------------- combos

void ComboManager::OnComboClick(const std::string& person) {
  // HealthOf gives 0 for a missing fighter, so this test also refuses a combo when either side has
  // no current fighter. Health of exactly 8 is refused as well.
  if (HealthOf(PlayerFighter()) <= 8.f || HealthOf(EnemyFighter()) <= 8.f || isEntryCombo ||
      (isPlayerInside && isEnemyInside))
    return;
  // The button stays up until the swap, so a double tap (or the opponent's turn coming at the
  // same moment) would start a second combo over the first one.
  if (comboStarting_) {
    spdlog::debug("{}'s combo is refused: another combo is starting", person);
    return;
  }
  SetAnimatorInt(PlayerFighter(), "PlayerTaunt", 0);
  SetAnimatorInt(EnemyFighter(), "EnemyTaunt", 0);
  // Raised before the coroutine's 0.4 s wait, so the fighters already count as taken while the
  // combo is still starting. DelayForCombo lowers it again through its release step.
  comboInPlay = true;
  spdlog::info("{} starts a combo", person);
  StartCoroutine(DelayForCombo(person));
}

namespace {
// Clears the starting flag however the start ends, also when the sequence is dropped with its
// object.
struct StartingGuard {
  bool& starting;
  explicit StartingGuard(bool& flag) : starting(flag) { starting = true; }
  ~StartingGuard() { starting = false; }
  StartingGuard(const StartingGuard&) = delete;
  StartingGuard& operator=(const StartingGuard&) = delete;
};
}  // namespace

// The name is taken by value because the coroutine runs on after OnComboClick returns, when a
// reference to the caller's string could dangle.
gp::Coroutine ComboManager::DelayForCombo(std::string person) {
  // The combo's own timer lets go of the fighters only if no later combo has taken them since,
  // nor a defend has already handed them back.
  const unsigned ticket = ++comboTicket_;
  // If this combo holds ticket 5 and OnComboBroken raises the counter to 6, the release after the
  // six seconds finds 5 against 6 and leaves comboInPlay to whoever owns it now.
  const auto release = [this, ticket] {
    if (!roundEnded_ && ticket == comboTicket_) comboInPlay = false;
  };
  {
    // The block limits the guard to the 0.4 s wait. In the outer scope it would last through the
    // six-second wait too, and refuse new combos and furniture attacks all that time.
    StartingGuard guard(comboStarting_);
    const int slots = static_cast<int>(playerCombos_Animator.size());
    // One index serves both controller lists, so attacker and victim play matching halves of a
    // combo; five entries give 0 to 4. OnComboEffect reads it again later, so it has to stay
    // unchanged while the combo plays.
    randAnimator = slots > 0 ? Random().RangeExclusive(0, slots) : 0;
    co_await gp::WaitForSeconds(0.4);
  }
  // A tag-in or the round end may have taken the fighters out meanwhile; swapping now would
  // tear their actors out of that sequence.
  gp::GameObject* pf = PlayerFighter();
  gp::GameObject* ef = EnemyFighter();
  if (roundEnded_ || !pf || !ef || !pf->activeInHierarchy() || !ef->activeInHierarchy()) {
    spdlog::info("{}'s combo is dropped: the fighters left the ring before it began", person);
    release();
    co_return;
  }

  isComboActive = true;
  comboPerson = person;
  hammerAttackHappening = true;
  ActorSwap();
  Face(PlayerActor(), EnemyActor());
  Face(EnemyActor(), PlayerActor());

  const std::size_t slot = static_cast<std::size_t>(randAnimator);
  const ControllerPtr attacker =
      slot < playerCombos_Animator.size() ? playerCombos_Animator[slot] : nullptr;
  // The victims' list is checked against its own size, as it may be shorter. A null controller is
  // skipped by GiveController, and the actor keeps the one it has.
  const ControllerPtr victim =
      slot < enemiesCombos_Animator.size() ? enemiesCombos_Animator[slot] : nullptr;
  if (person == "Enemy") {
    GiveController(EnemyActor(), attacker);
    GiveController(PlayerActor(), victim);
    // The lock is counted from the swap, like the six-second hold below, so ComboDisabler returns
    // about 4 s after the hold ends here and about 6 s after it for the player's own combo.
    PlayerComboButtonNonIteractive(10.f);
  } else {
    GiveController(EnemyActor(), victim);
    GiveController(PlayerActor(), attacker);
    keys::ComboHint.Set(Prefs(), 2);
    PlayerComboButtonNonIteractive(12.f);
  }
  if (auto* a = AnimatorOf(cameraPivot.Get())) {
    a->SetEnabled(true);
    a->SetInteger("Zoom", 2);
  }
  co_await gp::WaitForSeconds(6.0);
  // Once the round has ended the scripted finish owns the fighters for good.
  release();
}

void ComboManager::EnemyComboTurnOn() {
  comboRandForEnemy = Random().RangeInclusive(0, 1);
  if (comboRandForEnemy == 0) OnComboClick("Enemy");
}

void ComboManager::WaitForPause() {
  // At 29 health the defend window opens, at 30 it does not. An open window makes OnComboAttackVfx
  // drop the impact.
  if (HealthOf(PlayerFighter()) < 30.f) Defends::isDefend = true;
  if (comboPerson == "Enemy") OnComboEffect();
}

void ComboManager::OnComboEffect() {
  const std::size_t slot = static_cast<std::size_t>(std::max(0, randAnimator));
  const ControllerPtr attacker =
      slot < playerCombos_Animator.size() ? playerCombos_Animator[slot] : nullptr;
  // The delay is found by the controller's name: Combo3 lands 1.36 s after this call. A name
  // missing from the table schedules no impact at all.
  if (const auto* d = DelaysOf(attacker)) Invoke("OnComboAttackVfx", d->fromEffect);
}

void ComboManager::OnComboAttackVfx() {
  // Tested at the moment of impact, not when it was scheduled, so a defend that opens during the
  // delay still cancels both the effect and the shake.
  if (Defends::isDefend) return;
  VFXManager* vfx = VFXManager::vfx_Instance.Get();
  gp::GameObject* victim = comboPerson == "Player" ? EnemyActor() : PlayerActor();
  if (vfx) PlayEffect(vfx->combo.Get(), victim);
  Vibrate();
}

void ComboManager::Vibrate() {
  engine().GetSystem<gp::Device>().Vibrate();
  for (gp::GameObject* o : {ring.Get(), rope.Get()})
    if (auto* a = AnimatorOf(o)) {
      a->SetBool("Exit", false);
      a->SetEnabled(true);
    }
  Invoke("DisableAnimator", 0.5f);
}

void ComboManager::DisableAnimator() {
  for (gp::GameObject* o : {ring.Get(), rope.Get()})
    if (auto* a = AnimatorOf(o)) a->SetEnabled(false);
}

void ComboManager::onAnimationComplete() {
  isComboOver = true;
  isComboActive = false;
  // 47 lies inside the zoom limits, leaving CameraZoomIn and CameraZoomOut room to step either
  // way.
  cameraViewValue = 47.f;
  if (auto* a = AnimatorOf(cameraPivot.Get())) a->SetInteger("Zoom", 1);
  if (gp::GameObject* victim = isPostioned ? EnemyActor() : PlayerActor()) {
    gp::Vec3 p = victim->transform().position();
    // Only the height is reset; x and z stay where the clip left the victim.
    p.y = 0.3f;
    victim->transform().SetPosition(p);
  }
  FighterRestore();
  Defends::isDefend = false;
  comboPerson.clear();
  // hammerAttackHappening, set when the combo began, stays up for 8 s more after its end.
  Invoke("WaitForHammer", 8.f);
}

void ComboManager::OnTauntCall() {
  gp::GameObject* attacker = nullptr;
  if (comboPerson == "Player") attacker = PlayerActor();
  if (comboPerson == "Enemy") attacker = EnemyActor();
  SetAnimatorInt(attacker, "Taunt", Random().RangeInclusive(1, 3));
}

void ComboManager::WaitForHammer() {
  hammerAttackHappening = false;
}

void ComboManager::PlayerTauntDelay() {
  SetAnimatorInt(EnemyFighter(), "EnemyTaunt", 0);
}

void ComboManager::EnemyTaunt() {
  SetAnimatorInt(PlayerFighter(), "PlayerTaunt", 0);
  tauntDelay = false;
}

void ComboManager::PlayerComboButtonNonIteractive(float t) {
  SetOffered(playerComboButton.Get(), false);
  ComboDisabler = false;
  // The coroutine only raises ComboDisabler again; it does not make the greyed button usable
  // itself.
  StartCoroutine(PlayerComboButtonIteractive(t));
}

gp::Coroutine ComboManager::PlayerComboButtonIteractive(float time) {
  co_await gp::WaitForSeconds(time);
  ComboDisabler = true;
}

void ComboManager::AnimationSpeedSlower() {
  for (gp::GameObject* o : {PlayerActor(), EnemyActor()})
    if (auto* a = AnimatorOf(o)) a->SetSpeed(0.6f);
  // At 0.6 speed for 0.6 s, about 0.36 s of each clip plays before normal speed returns.
  Invoke("AnimationSpeedFaster", 0.6f);
}

void ComboManager::AnimationSpeedFaster() {
  for (gp::GameObject* o : {PlayerActor(), EnemyActor()})
    if (auto* a = AnimatorOf(o)) a->SetSpeed(1.f);
}

void ComboManager::CameraZoomOut() {
  // The limit is tested before the step, so 55 still moves to 56 and stops there: nine calls from
  // 47.
  if (cameraViewValue <= 55.f) cameraViewValue += 1.f;
}

void ComboManager::CameraZoomIn() {
  // Likewise 45 still steps to 44, the lowest value this reaches from 47.
  if (cameraViewValue >= 45.f) cameraViewValue -= 1.f;
}

}  // namespace grapplore

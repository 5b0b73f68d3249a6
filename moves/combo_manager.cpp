#include "moves/combo_manager.h"

#include <algorithm>

#include "match/hit_reaction.h"
#include "match/ring_helpers.h"
#include "match/user_stats.h"
#include "moves/defends.h"
#include "moves/level_manager.h"
#include "moves/on_combo_enemy.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/particle_system.h"
#include "platform/services/device.h"
#include "platform/tween/tween_position.h"
#include "platform/tween/tween_rotation.h"
#include "platform/tween/tween_scale.h"
#include "progress/keys.h"
#include "progress/ui.h"

namespace grapplore {
namespace {

LevelManager* Roster() { return LevelManager::level_Manager.Get(); }

gp::GameObject* PlayerFighter() { return Roster() ? Roster()->PlayerFighter() : nullptr; }
gp::GameObject* EnemyFighter() { return Roster() ? Roster()->EnemyFighter() : nullptr; }
gp::GameObject* PlayerActor() { return Roster() ? Roster()->PlayerActor() : nullptr; }
gp::GameObject* EnemyActor() { return Roster() ? Roster()->EnemyActor() : nullptr; }

float HealthOf(gp::GameObject* fighter) {
  auto* stats = fighter ? fighter->GetComponent<User_Stats>() : nullptr;
  return stats ? stats->Health : 0.f;
}

float DistanceBetween(gp::GameObject* a, gp::GameObject* b) {
  if (!a || !b) return 1e9f;
  return gp::Distance(a->transform().position(), b->transform().position());
}

void CopyPose(gp::GameObject* from, gp::GameObject* to) {
  if (!from || !to) return;
  to->transform().SetPosition(from->transform().position());
  to->transform().SetRotation(from->transform().rotation());
}

/// Turns `who` to face `target`, staying upright.
void Face(gp::GameObject* who, const gp::Vec3& target) {
  if (!who) return;
  gp::Vec3 at = target;
  at.y = who->transform().position().y;
  who->transform().LookAt(at);
}
void Face(gp::GameObject* who, gp::GameObject* target) {
  if (target) Face(who, target->transform().position());
}

void GiveController(gp::GameObject* actor, const ControllerPtr& controller) {
  if (auto* a = AnimatorOf(actor); a && controller) a->SetController(controller);
}

void SetAnimatorBool(gp::GameObject* o, std::string_view name, bool v) {
  if (auto* a = AnimatorOf(o)) a->SetBool(name, v);
}
void SetAnimatorInt(gp::GameObject* o, std::string_view name, int v) {
  if (auto* a = AnimatorOf(o)) a->SetInteger(name, v);
}

void PlayEffect(gp::GameObject* effect, gp::GameObject* at) {
  if (!effect || !at) return;
  CopyPose(at, effect);
  effect->SetActive(true);
  if (auto* p = effect->GetComponent<gp::ParticleSystem>()) p->Play();
}

/// The combo impact's delays for a combo by name: at contact, and after OnComboEffect.
struct ComboDelays {
  std::string_view name;
  float atContact;
  float fromEffect;
};
constexpr ComboDelays kComboDelays[] = {
    {"Combo1", 1.25f, 0.65f}, {"Combo2", 1.26f, 0.66f}, {"Combo3", 2.0f, 1.36f},
    {"Combo4", 2.04f, 1.44f}, {"Combo5", 1.25f, 0.65f},
};
const ComboDelays* DelaysOf(const ControllerPtr& c) {
  if (!c) return nullptr;
  for (const auto& d : kComboDelays)
    if (d.name == c->name) return &d;
  return nullptr;
}

const gp::Vec3 kTagCloseUpPosition{1.87f, 1.76f, -7.15f};
const gp::Vec3 kTagCloseUpRotation{7.6f, -0.4f, -1.076f};
const gp::Vec3 kRoundEndPosition{0.35f, 1.25f, -2.71f};
const gp::Vec3 kRoundEndRotation{16.726f, -0.7f, -1.1136f};

}  // namespace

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
      .Computed<ComboManager>("comboInPlay", [](const ComboManager&) { return comboInPlay; })
      .Field("comboPerson", &ComboManager::comboPerson)
      .Field("winnerPerson", &ComboManager::winnerPerson)
      .Field("isComboActive", &ComboManager::isComboActive)
      .Field("isComboOver", &ComboManager::isComboOver)
      .Field("forEnemyReaction", &ComboManager::forEnemyReaction)
      .Field("forPlayerReaction", &ComboManager::forPlayerReaction)
      .Field("tauntOfPlayer", &ComboManager::tauntOfPlayer)
      .Field("tauntOfEnemy", &ComboManager::tauntOfEnemy)
      .Field("enemyComboCounter", &ComboManager::enemyComboCounter)
      .Field("isPlayerInside", &ComboManager::isPlayerInside)
      .Field("isEnemyInside", &ComboManager::isEnemyInside)
      .Field("isEntryCombo", &ComboManager::isEntryCombo)
      .Field("isRoundEned", &ComboManager::isRoundEned)
      .Field("isSecondCall", &ComboManager::isSecondCall)
      .Field("isPlayerEnter", &ComboManager::isPlayerEnter)
      .Field("isSecondCallForEnemy", &ComboManager::isSecondCallForEnemy)
      .Field("isEnemyEnter", &ComboManager::isEnemyEnter)
      .Field("isPlayerChange", &ComboManager::isPlayerChange)
      .Field("isEnemyChange", &ComboManager::isEnemyChange)
      .Field("ComboDisabler", &ComboManager::ComboDisabler)
      .Field("cameraViewValue", &ComboManager::cameraViewValue)
      .Field("randAnimator", &ComboManager::randAnimator)
      .Computed<ComboManager>("isDefend", [](const ComboManager&) { return Defends::isDefend; });
}

// ---------------------------------------------------------------- start

void ComboManager::Start() {
  comboInPlay = false;
  if (!cm_Instance) cm_Instance = this;

  SetActive(playerComboButton.Get(), true);
  SetActive(cameraPivot.Get(), true);
  if (auto* a = AnimatorOf(ring.Get())) a->SetEnabled(false);
  if (auto* a = AnimatorOf(rope.Get())) a->SetEnabled(false);
  SetActive(secondE_Hint.Get(), false);
  SetActive(hint.Get(), false);

  keys::P2Player.Set(Prefs(), 0);
  keys::ComboCount.Set(Prefs(), 3);

  // Three slots whatever the loadout holds; the stored combo names pick the controllers.
  const int count = std::max(0, keys::ComboCount.Get(Prefs()));
  playerCombos_Animator.assign(static_cast<std::size_t>(count), nullptr);
  enemiesCombos_Animator.assign(static_cast<std::size_t>(count), nullptr);
  for (int i = 0; i < count; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    if (idx < comboPlayersAnimator.size()) playerCombos_Animator[idx] = comboPlayersAnimator[idx];
    if (idx < comboEnemiesAnimator.size()) enemiesCombos_Animator[idx] = comboEnemiesAnimator[idx];
  }
  const std::string slotNames[3] = {keys::combo1.Get(Prefs()), keys::combo2.Get(Prefs()),
                                    keys::combo3.Get(Prefs())};
  for (std::size_t j = 0; j < comboPlayersAnimator.size(); ++j) {
    const ControllerPtr& c = comboPlayersAnimator[j];
    if (!c) continue;
    for (std::size_t slot = 0; slot < 3; ++slot) {
      if (c->name != slotNames[slot]) continue;
      if (slot < playerCombos_Animator.size()) {
        playerCombos_Animator[slot] = c;
        enemiesCombos_Animator[slot] = j < comboEnemiesAnimator.size() ? comboEnemiesAnimator[j] : nullptr;
      }
      break;
    }
  }

  ComboDisabler = true;
  hammerAttackHappening = true;
  cameraViewValue = 47.f;
  comboPerson = "Player";
  enemyComboCounter = randAnimator = hammerAttackCount = comboRandForEnemy = 0;
  tauntOfEnemy = tauntOfPlayer = tauntDelay = isComboActive = isPostioned = false;
  forEnemyReaction = forPlayerReaction = isComboOver = isEntryCombo = false;
  isRoundEned = isSecondCall = isPlayerEnter = isSecondCallForEnemy = isEnemyEnter = false;
  isPlayerChange = isEnemyChange = IsAttackByEnemy = false;

  if (auto* a = AnimatorOf(cameraPivot.Get())) {
    a->SetEnabled(true);
    a->SetInteger("Zoom", 1);
  }
  Invoke("TrueForUpdate", 0.5f);
  // The ringside weapons were meant to be laid out here; nothing provides that yet, and the
  // engine says so in the log.
  Invoke("EnableRandomGroundWeapon", 0.5f);
}

// ---------------------------------------------------------------- the frame

void ComboManager::Update() {
  // Partner hint.
  if (keys::Enemy2.Get(Prefs()) == values::NoEnemy || keys::P2Player.Get(Prefs()) != 0) {
    SetActive(hint.Get(), false);
    if (auto* h = hint.Get())
      if (auto* t = h->GetComponent<gp::TweenRotation>()) t->SetEnabled(true);
    if (auto* p = p2Player.Get())
      if (auto* t = p->GetComponent<gp::TweenScale>()) t->SetEnabled(false);
  }

  LevelManager* roster = Roster();
  // Tag-in phases, player side.
  if (isSecondCall && tempPos && DistanceBetween(PlayerActor(), tempPos.Get()) <= 0.5f) {
    isSecondCall = false;
    SetAnimatorBool(PlayerActor(), "IsReachNear", true);
    OnHandTouchPlayer();
    Invoke("SP_Entry", 1.1f);
  }
  if (isPlayerEnter && roster) {
    gp::GameObject* partnerActor = At(roster->comboPlayers, roster->s_playerRand);
    if (DistanceBetween(EnemyActor(), partnerActor) <= 1.0f) {
      isPlayerEnter = false;
      gp::GameObject* partner = At(roster->players, roster->s_playerRand);
      CopyPose(partnerActor, partner);
      CopyPose(EnemyActor(), EnemyFighter());
      SetActive(partner, true);
      SetActive(partnerActor, false);
      SetActive(EnemyFighter(), true);
      SetActive(EnemyActor(), false);
      CameraReturn();
      roster->playerRand = roster->s_playerRand;
      spdlog::info("The partner is in the ring");
      OnComboClick("Player");
    }
  }
  // Tag-in phases, opponent side.
  if (isSecondCallForEnemy && tempPos_E &&
      DistanceBetween(EnemyActor(), tempPos_E.Get()) <= 0.5f) {
    isSecondCallForEnemy = false;
    SetAnimatorBool(EnemyActor(), "IsReachNear", true);
    OnHandTouchEnemy();
    Invoke("SE_Entry", 1.1f);
  }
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
  SetActive(playerComboButton.Get(), ComboDisabler && playerFighter &&
                                         playerFighter->activeInHierarchy() &&
                                         !(isPlayerInside && isEnemyInside));

  // Combo contact.
  if (isComboActive && DistanceBetween(EnemyActor(), PlayerActor()) <= 1.0f) {
    isComboActive = false;
    const std::size_t slot = static_cast<std::size_t>(std::max(0, randAnimator));
    const ControllerPtr attacker =
        slot < playerCombos_Animator.size() ? playerCombos_Animator[slot] : nullptr;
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
    enemyComboCounter = 0;
    if (gp::GameObject* e = EnemyFighter(); e && e->activeInHierarchy()) EnemyComboTurnOn();
  }

  // Taunts once the fighters have parted.
  if (DistanceBetween(EnemyFighter(), playerFighter) > 1.4f) {
    if (tauntOfEnemy) {
      tauntDelay = true;
      tauntOfEnemy = false;
      SetAnimatorInt(playerFighter, "PlayerTaunt", Random().RangeInclusive(1, 3));
      Invoke("EnemyTaunt", 2.f);
    }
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
  CopyPose(PlayerFighter(), PlayerActor());
  CopyPose(EnemyFighter(), EnemyActor());
  SetActive(PlayerActor(), true);
  SetActive(PlayerFighter(), false);
  SetActive(EnemyActor(), true);
  SetActive(EnemyFighter(), false);
}

void ComboManager::FighterRestore() {
  CopyPose(PlayerActor(), PlayerFighter());
  CopyPose(EnemyActor(), EnemyFighter());
  SetActive(PlayerFighter(), true);
  SetActive(PlayerActor(), false);
  SetActive(EnemyFighter(), true);
  SetActive(EnemyActor(), false);
}

// ---------------------------------------------------------------- combos

void ComboManager::OnComboClick(const std::string& person) {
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

gp::Coroutine ComboManager::DelayForCombo(std::string person) {
  {
    StartingGuard guard(comboStarting_);
    const int slots = static_cast<int>(playerCombos_Animator.size());
    randAnimator = slots > 0 ? Random().RangeExclusive(0, slots) : 0;
    co_await gp::WaitForSeconds(0.4);
  }
  // A tag-in or the round end may have taken the fighters out meanwhile; swapping now would
  // tear their actors out of that sequence.
  gp::GameObject* pf = PlayerFighter();
  gp::GameObject* ef = EnemyFighter();
  if (roundEnded_ || !pf || !ef || !pf->activeInHierarchy() || !ef->activeInHierarchy()) {
    spdlog::info("{}'s combo is dropped: the fighters left the ring before it began", person);
    if (!roundEnded_) comboInPlay = false;
    co_return;
  }

  isComboActive = true;
  comboPerson = person;
  hammerAttackHappening = true;
  ActorSwap();
  Face(PlayerActor(), EnemyActor());
  Face(EnemyActor(), PlayerActor());

  const std::size_t slot = static_cast<std::size_t>(randAnimator);
  const ControllerPtr attacker = slot < playerCombos_Animator.size() ? playerCombos_Animator[slot] : nullptr;
  const ControllerPtr victim = slot < enemiesCombos_Animator.size() ? enemiesCombos_Animator[slot] : nullptr;
  if (person == "Enemy") {
    GiveController(EnemyActor(), attacker);
    GiveController(PlayerActor(), victim);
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
  if (!roundEnded_) comboInPlay = false;
}

void ComboManager::EnemyComboTurnOn() {
  comboRandForEnemy = Random().RangeInclusive(0, 1);
  if (comboRandForEnemy == 0) OnComboClick("Enemy");
}

void ComboManager::WaitForPause() {
  if (HealthOf(PlayerFighter()) < 30.f) Defends::isDefend = true;
  if (comboPerson == "Enemy") OnComboEffect();
}

void ComboManager::OnComboEffect() {
  const std::size_t slot = static_cast<std::size_t>(std::max(0, randAnimator));
  const ControllerPtr attacker = slot < playerCombos_Animator.size() ? playerCombos_Animator[slot] : nullptr;
  if (const auto* d = DelaysOf(attacker)) Invoke("OnComboAttackVfx", d->fromEffect);
}

void ComboManager::OnComboAttackVfx() {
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
  cameraViewValue = 47.f;
  if (auto* a = AnimatorOf(cameraPivot.Get())) a->SetInteger("Zoom", 1);
  if (gp::GameObject* victim = isPostioned ? EnemyActor() : PlayerActor()) {
    gp::Vec3 p = victim->transform().position();
    p.y = 0.3f;
    victim->transform().SetPosition(p);
  }
  FighterRestore();
  Defends::isDefend = false;
  comboPerson.clear();
  Invoke("WaitForHammer", 8.f);
}

void ComboManager::OnTauntCall() {
  gp::GameObject* attacker = nullptr;
  if (comboPerson == "Player") attacker = PlayerActor();
  if (comboPerson == "Enemy") attacker = EnemyActor();
  SetAnimatorInt(attacker, "Taunt", Random().RangeInclusive(1, 3));
}

void ComboManager::WaitForHammer() { hammerAttackHappening = false; }

void ComboManager::PlayerTauntDelay() { SetAnimatorInt(EnemyFighter(), "EnemyTaunt", 0); }

void ComboManager::EnemyTaunt() {
  SetAnimatorInt(PlayerFighter(), "PlayerTaunt", 0);
  tauntDelay = false;
}

void ComboManager::PlayerComboButtonNonIteractive(float t) {
  SetActive(playerComboButton.Get(), false);
  ComboDisabler = false;
  StartCoroutine(PlayerComboButtonIteractive(t));
}

gp::Coroutine ComboManager::PlayerComboButtonIteractive(float time) {
  co_await gp::WaitForSeconds(time);
  ComboDisabler = true;
}

void ComboManager::AnimationSpeedSlower() {
  for (gp::GameObject* o : {PlayerActor(), EnemyActor()})
    if (auto* a = AnimatorOf(o)) a->SetSpeed(0.6f);
  Invoke("AnimationSpeedFaster", 0.6f);
}

void ComboManager::AnimationSpeedFaster() {
  for (gp::GameObject* o : {PlayerActor(), EnemyActor()})
    if (auto* a = AnimatorOf(o)) a->SetSpeed(1.f);
}

void ComboManager::CameraZoomOut() {
  if (cameraViewValue <= 55.f) cameraViewValue += 1.f;
}

void ComboManager::CameraZoomIn() {
  if (cameraViewValue >= 45.f) cameraViewValue -= 1.f;
}

// ---------------------------------------------------------------- tag-in

void ComboManager::TrueForUpdate() {
  LevelManager* roster = Roster();
  if (!roster) return;
  TempValue1st = roster->playerRand;
  TempValuse2nd = roster->s_playerRand;
  TempValue1st_E = roster->enemyRand_1;
  TempValuse2nd_E = roster->s_enemyRand;
}

void ComboManager::CameraCloseUp(const gp::Vec3& position, const gp::Vec3& rotation) {
  gp::GameObject* cam = _Camera.Get();
  if (!cam) return;
  if (auto* t = cam->GetComponent<gp::TweenPosition>()) {
    t->SetEnabled(true);
    t->SetTarget(position);
  }
  if (auto* t = cam->GetComponent<gp::TweenRotation>()) {
    t->SetEnabled(true);
    t->SetTarget(rotation);
  }
  lastPos = position;
  lastRot = rotation;
}

void ComboManager::CameraReturn() {
  gp::GameObject* cam = _Camera.Get();
  if (!cam) return;
  // The return runs on tweens of its own: reusing the scene's close-up tweens would leave them
  // with the return's timing for the next close-up. Starting one retires the other.
  if (!pos) pos = cam->AddComponent<gp::TweenPosition>();
  if (!rot) rot = cam->AddComponent<gp::TweenRotation>();
  gp::Tweener* tweens[] = {pos.Get(), rot.Get()};
  for (gp::Tweener* t : tweens) {
    t->duration = 2.5f;
    t->delay = 0.f;
    t->style = gp::TweenStyle::Once;
  }
  pos->from = lastPos;
  pos->to = gp::Vec3{0.f};
  rot->from = lastRot;
  rot->to = gp::Vec3{0.f};
  pos->Restart();
  rot->Restart();
}

void ComboManager::SecondPlayerCall() {
  LevelManager* roster = Roster();
  if (!roster) return;
  keys::SecondHint.Set(Prefs(), 2);
  keys::P2Player.Set(Prefs(), 2);
  if (roster->playerRand == roster->s_playerRand)
    roster->s_playerRand = roster->playerRand == TempValue1st ? TempValuse2nd : TempValue1st;
  ActorSwap();
  GiveController(EnemyActor(), idleState);
  GiveController(PlayerActor(), HandTouch);
  if (tempPos) Face(PlayerActor(), tempPos.Get());
  isSecondCall = true;
  spdlog::info("Player calls the partner in");
  CameraCloseUp(kTagCloseUpPosition, kTagCloseUpRotation);
}

void ComboManager::SecondEnemyCall() {
  LevelManager* roster = Roster();
  if (!roster) return;
  if (roster->enemyRand_1 == roster->s_enemyRand)
    roster->s_enemyRand = roster->enemyRand_1 == TempValue1st_E ? TempValuse2nd_E : TempValue1st_E;
  ActorSwap();
  GiveController(EnemyActor(), HandTouch);
  if (tempPos_E) Face(EnemyActor(), tempPos_E.Get());
  GiveController(PlayerActor(), idleState);
  isSecondCallForEnemy = true;
  spdlog::info("Enemy calls the partner in");
  CameraCloseUp(kTagCloseUpPosition, kTagCloseUpRotation);
}

namespace {
void TagEffectAt(gp::GameObject* actor) {
  VFXManager* vfx = VFXManager::vfx_Instance.Get();
  if (!vfx || !actor) return;
  gp::GameObject* point = actor;
  if (auto* side = actor->GetComponent<OnComboEnemy>(); side && side->comboVFXPoint)
    point = side->comboVFXPoint.Get();
  PlayEffect(vfx->playerChange.Get(), point);
}
}  // namespace

void ComboManager::OnHandTouchPlayer() { TagEffectAt(PlayerActor()); }
void ComboManager::OnHandTouchEnemy() { TagEffectAt(EnemyActor()); }

void ComboManager::SP_Entry() {
  LevelManager* r = Roster();
  if (!r) return;
  SetActive(PlayerActor(), false);
  SetActive(At(r->playerSelector, r->playerRand), false);
  gp::GameObject* leaving = At(r->s_Player, r->playerRand);
  SetActive(leaving, true);
  if (leaving && tempPos) leaving->transform().SetPosition(tempPos->transform().position());
  gp::GameObject* waiting = At(r->s_Player, r->s_playerRand);
  SetActive(waiting, false);
  SetActive(At(r->playerSelector, r->s_playerRand), true);
  SetActive(At(r->players, r->s_playerRand), false);
  gp::GameObject* partnerActor = At(r->comboPlayers, r->s_playerRand);
  if (partnerActor && waiting) partnerActor->transform().SetPosition(waiting->transform().position());
  SetActive(partnerActor, true);
  isPlayerEnter = true;
  GiveController(partnerActor, EntryAfterHandTouch);
  Face(partnerActor, EnemyActor());
  isPlayerChange = !isPlayerChange;
}

void ComboManager::SE_Entry() {
  LevelManager* r = Roster();
  if (!r) return;
  SetActive(EnemyActor(), false);
  SetActive(At(r->enemySelector, r->enemyRand_1), false);
  gp::GameObject* leaving = At(r->s_Enemy, r->enemyRand_1);
  SetActive(leaving, true);
  if (leaving && tempPos_E) leaving->transform().SetPosition(tempPos_E->transform().position());
  gp::GameObject* waiting = At(r->s_Enemy, r->s_enemyRand);
  SetActive(waiting, false);
  SetActive(At(r->enemySelector, r->s_enemyRand), true);
  SetActive(At(r->enemy, r->s_enemyRand), false);
  gp::GameObject* partnerActor = At(r->comboEnemy, r->s_enemyRand);
  if (partnerActor && waiting) partnerActor->transform().SetPosition(waiting->transform().position());
  SetActive(partnerActor, true);
  isEnemyEnter = true;
  GiveController(partnerActor, EntryAfterHandTouch);
  Face(partnerActor, PlayerActor());
  isEnemyChange = !isEnemyChange;
}

// ---------------------------------------------------------------- round end

void ComboManager::RoundEnd(const std::string& winnerSide) {
  // The knocked-out fighter's check calls this every frame it stays active (with two opponents
  // the second one does); the round ends once, as staged by the first call.
  if (roundEnded_) return;
  if (winnerSide != "Player" && winnerSide != "Enemy") {
    spdlog::warn("ComboManager: RoundEnd needs \"Player\" or \"Enemy\" as the winner, not \"{}\"",
                 winnerSide);
    return;
  }
  roundEnded_ = true;
  gp::GameObject* player = PlayerFighter();
  gp::GameObject* opponent = EnemyFighter();
  // Where the player went down picks the stage: placing the fighters on one stage must not
  // decide whether a later one is near.
  const gp::Vec3 knockOutAt = player ? player->transform().position() : gp::Vec3{0.f};
  for (const ObjRef& stageRef : roundEndPoints) {
    gp::GameObject* stage = stageRef.Get();
    if (!stage || !player || !opponent) continue;
    if (gp::Distance(knockOutAt, stage->transform().position()) >= 1.5f) continue;
    gp::Transform* loserSpot = stage->transform().GetChild(0);
    gp::Transform* winnerSpot = stage->transform().GetChild(1);
    if (!loserSpot || !winnerSpot) {
      spdlog::warn("ComboManager: round-end stage {} needs a loser spot and a winner spot",
                   stage->Path());
      continue;
    }
    gp::GameObject* w = winnerSide == "Player" ? player : opponent;
    gp::GameObject* l = winnerSide == "Player" ? opponent : player;
    CopyPose(&winnerSpot->gameObject(), w);
    CopyPose(&loserSpot->gameObject(), l);
  }
  winnerPerson = winnerSide;
  spdlog::info("Knock-out: {} wins", winnerSide);
  ActorSwap();
  if (winnerSide == "Player") {
    GiveController(EnemyActor(), loser);
    GiveController(PlayerActor(), winner);
    Face(PlayerActor(), EnemyActor());
  } else {
    GiveController(EnemyActor(), winner);
    GiveController(PlayerActor(), loser);
    Face(EnemyActor(), PlayerActor());
  }
  CameraCloseUp(kRoundEndPosition, kRoundEndRotation);
  isRoundEned = true;
}

void ComboManager::RoundEndContact() {
  if (!isRoundEned || DistanceBetween(EnemyActor(), PlayerActor()) >= 1.0f) return;
  comboInPlay = true;
  isRoundEned = false;
  SetAnimatorBool(winnerPerson == "Player" ? PlayerActor() : EnemyActor(), "Idle", true);
  Invoke("WaitForLoser", 3.f);
}

void ComboManager::WaitForLoser() {
  if (UI* panels = UI::ui_Intance.Get()) {
    if (gp::GameObject* track = panels->music.Get())
      if (auto* source = track->GetComponent<gp::AudioSource>()) source->SetEnabled(false);
    panels->LastCounter();
  }
  gp::GameObject* w = winnerPerson == "Player" ? PlayerActor() : EnemyActor();
  gp::GameObject* l = winnerPerson == "Player" ? EnemyActor() : PlayerActor();
  Face(w, l);
  SetAnimatorBool(w, "Win", true);
  SetAnimatorBool(l, "Lose", true);
}

void ComboManager::PlaySound(const gp::AudioClipPtr& clip) {
  if (!clip || !keys::Sound.IsOn(Prefs())) return;
  gp::AudioSource::PlayClipAtPoint(engine(), clip, transform().position(), 1.f);
}

}  // namespace grapplore

#include "match/hit_reaction.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "common/keys.h"
#include "match/camera_rig.h"
#include "match/hit_flash.h"
#include "match/hit_stop.h"
#include "match/user_stats.h"
#include "match/vfx_manager.h"
#include "moves/combo_manager.h"
#include "moves/defends.h"
#include "moves/level_manager.h"
#include "moves/level_selection.h"
#include "platform/audio/audio_system.h"
#include "platform/render/particle_system.h"
#include "progress/ui.h"

namespace grapplore {

namespace {

constexpr float kKnockOutHealth = 5.f;
constexpr float kPanelDelay = 7.7f;
constexpr float kSlowMotionScale = 0.5f;
constexpr float kSlowMotionSeconds = 1.7f;
constexpr float kHardHit = 5.f;

// A hit shakes the camera by its weight: the light and the hard shake are those of a hit of the
// reference damage, lighter and harder hits shake less and more, within bounds.
struct Shake {
  float seconds, amount, referenceDamage;
};
constexpr Shake kLightShake{0.6f, 0.02f, 5.f};
constexpr Shake kHardShake{0.7f, 0.03f, 6.f};

float ShakeAmountFor(const Shake& s, float damage) {
  const float k = std::isfinite(damage) ? damage / s.referenceDamage : 1.f;
  return s.amount * std::clamp(k, 0.5f, 1.5f);
}

bool OnGround(const gp::AnimatorStateInfo& s) {
  return s.IsName("GetUpSupine") || s.IsName("GetUpProne") || s.IsName("Fall");
}

// The tags double as the sides' names; anything else reads as the opponent.
const char* OtherSide(const gp::Component& c) {
  return c.CompareTag("Player") ? "Enemy" : "Player";
}

}  // namespace

void HitReaction::Reflect(gp::ClassInfo& c) {
  // The strings passed to Invoke in this file match names registered here, so a rename has to
  // change both.
  c.Method("TakeDamage", &HitReaction::TakeDamage)
      .Method("TakeStamina", &HitReaction::TakeStamina)
      .Method("SetDamage", &HitReaction::SetDamage)
      .Method("HitReact", &HitReaction::HitReact)
      .Method("InitiationOfParticle", &HitReaction::InitiationOfParticle)
      .Method("WaitForBell", &HitReaction::WaitForBell)
      .Method("StopSlowMo", &HitReaction::StopSlowMo)
      .Method("WinLoosePanel", &HitReaction::WinLoosePanel)
      .Method("Wait", &HitReaction::Wait)
      .Method("DelayForWhile", &HitReaction::DelayForWhile)
      .Method("DelayForWhileEnemy", &HitReaction::DelayForWhileEnemy)
      .Method("DelayForWhilePlayer", &HitReaction::DelayForWhilePlayer)
      .Method("SetupHealth", &HitReaction::SetupHealth)
      .Field("Damage", &HitReaction::Damage)
      .Field("AllowHit", &HitReaction::AllowHit)
      .Field("hitHappend", &HitReaction::hitHappend)
      .Field("appliedSlowmo", &HitReaction::appliedSlowmo)
      .Field("name", &HitReaction::name);
}

void HitReaction::Start() {
  U_S = GetComponent<User_Stats>();
  hitHappend = false;
  Invoke("Wait", 0.5f);
}

// Own health comes first because the target checks below can return early. AllowHit describes the
// target, not this fighter: it turns false while the target is falling or getting up, and keeps
// its last value when there is no target.
void HitReaction::Update() {
  SetupHealth();

  User_Stats* me = U_S.Get();
  gp::GameObject* target = me ? me->Target.Get() : nullptr;
  if (!target || !target->GetComponent<User_Stats>()) return;
  if (gp::Animator* targetAnim = AnimatorOf(target))
    stateInfo = targetAnim->GetCurrentAnimatorStateInfo(0);
  AllowHit = !OnGround(stateInfo);
}

void HitReaction::SetupHealth() {
  User_Stats* me = U_S.Get();
  if (!me) return;
  if (me->Health > kKnockOutHealth) {
    me->Alive = true;
    return;
  }
  // The round ends once: until the round end takes the fighters away this check keeps
  // seeing the same low health, and a second round end or panel would stage it twice.
  if (knockedOut_) return;
  knockedOut_ = true;
  name = tag() == "Player" ? "Player" : "Enemy";
  spdlog::info("{} is knocked out", name);
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) cm->RoundEnd(OtherSide(*this));
  Invoke("WinLoosePanel", kPanelDelay);
  // The knock-out is the match's moment: it plays in slow motion as it lands, not only when a
  // clip says the fighter falls.
  StartSlowMotion();
}

void HitReaction::StartSlowMotion() {
  // A second fall during the slow motion must not stretch it.
  if (!SlowmotionKO || appliedSlowmo || IsInvoking("StopSlowMo")) return;
  // The blow's own stop runs out first and hands over to the slow motion.
  HitStop* stop = HitStop::hitStop_Instance.Get();
  if (stop && stop->ThenScale(kSlowMotionScale)) {
  } else if (Time().timeScale() == 1.f) {
    Time().SetTimeScale(kSlowMotionScale);
  } else {
    return;  // a pause or the revive offer holds the game, and its hold stands
  }
  Invoke("StopSlowMo", kSlowMotionSeconds);
}

void HitReaction::TakeDamage(float damage) {
  if (Defends::isDefend) return;
  User_Stats* me = U_S ? U_S.Get() : GetComponent<User_Stats>();
  if (!me) return;
  if (!std::isfinite(damage)) {
    spdlog::warn("{} ignores a hit with damage {}", tag(), damage);
    return;
  }
  const float before = me->Health;
  if (CompareTag("Enemy"))
    me->Health -= 2.f * damage;
  else
    me->Health -= damage - 1.f;
  FlashShownBody(HitFlash::StrengthFor(before - me->Health));
}

// The body on screen is the fighter, or while a combo or a weapon attack holds the fighters,
// the side's combo actor in its place.
void HitReaction::FlashShownBody(float strength) {
  if (strength <= 0.f) return;
  gp::GameObject* body = &gameObject();
  if (!body->activeInHierarchy())
    if (const LevelManager* roster = LevelManager::level_Manager.Get())
      body = CompareTag("Player") ? roster->PlayerActor() : roster->EnemyActor();
  if (HitFlash* flash = body ? body->GetComponent<HitFlash>() : nullptr) flash->Flash(strength);
}

void HitReaction::TakeStamina(float damage) {
  User_Stats* me = U_S ? U_S.Get() : GetComponent<User_Stats>();
  if (!me || !std::isfinite(damage)) return;
  me->Stamina -= 3.f * damage;
}

// The blow is scaled by the ratio of the smaller to the larger of health and stamina, so what
// counts is how far apart they are. Health 80 and stamina 40 give 40 / 80 = 0.5, and a hitDamage
// of 10 becomes 5; equal positive values pass the full hit.
void HitReaction::SetDamage(float hitDamage) {
  User_Stats* me = U_S ? U_S.Get() : GetComponent<User_Stats>();
  if (!me) return;
  const float smaller = std::min(me->Health, me->Stamina);
  const float larger = std::max(me->Health, me->Stamina);
  // Stamina may sit a step below zero and health may be gone: such a fighter hits with nothing,
  // never with negative damage that would heal the victim.
  float ratio = larger > 0.f ? smaller / larger : 0.f;
  ratio = std::clamp(ratio, 0.f, 1.f);
  Stamina = ratio;
  Damage = std::isfinite(hitDamage) ? ratio * hitDamage : 0.f;
}

void HitReaction::HitReact(int hitID) {
  User_Stats* me = U_S.Get();
  if (!me || me->Block) return;
  gp::GameObject* target = me->Target.Get();
  if (!target) return;

  const gp::Vec3 d = transform().position() - target->transform().position();
  if (glm::dot(d, d) >= DistanceToReact * DistanceToReact) return;
  User_Stats* victim = target->GetComponent<User_Stats>();
  gp::Animator* victimAnim = AnimatorOf(target);
  if (!victim || !victimAnim || !AllowHit || !victim->Alive) return;

  if (victim->Block) {
    if (SoundOn()) PlayAtMe(PickClip(BlockSFXlow), 1.f);
    if (!Online) victim->Stamina -= 3.f * Damage;
    spdlog::info("{} blocks {}'s hit, {} stamina {:.1f}", target->tag(), tag(), target->tag(),
                 victim->Stamina);
    return;
  }

  if (victimAnim->GetFloat("Attacking") == 0.f) {
    victimAnim->SetFloat("HitID", static_cast<float>(hitID));
    victimAnim->SetTrigger("Hit");
  }

  if (Online) {
    hitHappend = false;
  } else {
    hitHappend = true;
    ComboManager* cm = ComboManager::cm_Instance.Get();
    if (CompareTag("Enemy")) {
      if (cm) {
        cm->forEnemyReaction = true;
        cm->tauntOfPlayer = true;
        ++cm->enemyComboCounter;
      }
      Invoke("DelayForWhileEnemy", 1.5f);
    } else if (CompareTag("Player")) {
      if (cm) {
        cm->tauntOfEnemy = true;
        cm->forEnemyReaction = true;
        cm->forPlayerReaction = true;
      }
      const LevelSelection* setup = LevelSelection::levelSelection_Instance.Get();
      const gp::GameObject* touch = setup ? setup->mobileController.Get() : nullptr;
      if (touch && touch->activeInHierarchy()) {
        Invoke("DelayForWhile", 1.5f);
        Invoke("DelayForWhilePlayer", 2.f);
      }
    }
    if (HitReaction* victimHits = target->GetComponent<HitReaction>()) {
      const float before = victim->Health;
      victimHits->TakeDamage(Damage);
      if (Defends::isDefend)
        spdlog::info("{} hits {}, no damage while defending", tag(), target->tag());
      else
        spdlog::info("{} hits {} for {:.1f}, {} health {:.1f}", tag(), target->tag(),
                     ShownHealth(before) - ShownHealth(victim->Health), target->tag(),
                     ShownHealth(victim->Health));
    }
  }

  CameraRig* rig = me->UserCam ? me->UserCam->GetComponent<CameraRig>() : nullptr;
  const bool hard = Damage > kHardHit;
  if (hard && SoundOn()) {
    PlayAtMe(HardHitBoom, 1.f);
    PlayAtMe(PickClip(HitSFXlow), 1.f);
  }
  if (rig) {
    const Shake& shake = hard ? kHardShake : kLightShake;
    rig->ShakeTimer = shake.seconds;
    rig->ShakeAmount = ShakeAmountFor(shake, Damage);
  }
  if (!hard && SoundOn()) PlayAtMe(PickClip(HitSFXlow), 0.7f);
  if (HitStop* stop = HitStop::hitStop_Instance.Get()) stop->Stop(HitStop::FramesFor(Damage));
}

void HitReaction::InitiationOfParticle(const std::string& hitPoint) {
  if (!hitHappend) return;
  // Cleared before the lookups, so one hit yields at most one effect, and an unknown hitPoint uses
  // it up too.
  hitHappend = false;

  const VFXManager* vfx = VFXManager::vfx_Instance.Get();
  if (!vfx) return;
  gp::GameObject* effect = nullptr;
  gp::GameObject* point = nullptr;
  if (hitPoint == "LeftLeg" || hitPoint == "RightLeg") {
    effect = vfx->kick_VFX.Get();
    point = (hitPoint == "LeftLeg" ? leftKickHit : rightKickHit).Get();
  } else if (hitPoint == "LeftHand" || hitPoint == "RightHand") {
    effect = vfx->punch_VFX.Get();
    point = (hitPoint == "LeftHand" ? leftPunchHit : rightPunchHit).Get();
  } else {
    spdlog::warn("{}: no impact point named '{}'", tag(), hitPoint);
    return;
  }
  PlayEffect(effect, point);
}

void HitReaction::WaitForBell() {
  if (User_Stats* me = U_S.Get()) me->Alive = false;
  StartSlowMotion();
}

// Setting appliedSlowmo here stops a later WaitForBell from slowing time again.
void HitReaction::StopSlowMo() {
  Time().SetTimeScale(1.f);
  appliedSlowmo = true;
}

// Relies on the name SetupHealth stored: the Player's knock-out leads to the fail panel, and any
// other name to the level-complete panel.
void HitReaction::WinLoosePanel() {
  if (name == "Player") {
    OpenFailPanel();
    if (UI* panels = UI::ui_Intance.Get()) panels->onFail();
  } else {
    OpenLevelCompletePanel();
    if (UI* panels = UI::ui_Intance.Get()) panels->onLevelComplete();
  }
}

// The in-match panels open from here once they exist; until then the call is skipped the way a
// missing panel singleton is skipped.
void HitReaction::OpenFailPanel() {
  requestedPanel_ = "onFail";
  spdlog::info("Level failed");
}

void HitReaction::OpenLevelCompletePanel() {
  requestedPanel_ = "onLevelComplete";
  spdlog::info("Level complete");
}

void HitReaction::Wait() {
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) {
    cm->forEnemyReaction = false;
    cm->forPlayerReaction = false;
  }
}

void HitReaction::DelayForWhile() {
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) cm->forPlayerReaction = false;
}

void HitReaction::DelayForWhileEnemy() {
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) cm->forEnemyReaction = false;
}

void HitReaction::DelayForWhilePlayer() {
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) {
    cm->forEnemyReaction = false;
    cm->forPlayerReaction = false;
  }
}

bool HitReaction::SoundOn() const {
  return keys::Sound.IsOn(Prefs());
}

gp::AudioClipPtr HitReaction::PickClip(const ClipList& clips) {
  if (clips.empty()) return nullptr;
  // The upper bound is exclusive, so the index stays inside the list; the empty case has already
  // returned a null clip, which PlayAtMe ignores.
  return clips[static_cast<std::size_t>(
      Random().RangeExclusive(0, static_cast<int>(clips.size())))];
}

void HitReaction::PlayAtMe(const gp::AudioClipPtr& clip, float volume) {
  if (!clip) return;
  engine().GetSystem<gp::AudioSystem>().PlayClipAtPoint(clip, transform().position(), volume);
}

}  // namespace grapplore

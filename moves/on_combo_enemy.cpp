/*
 * Turns a combo actor's animation into damage, effects and sounds. Update watches the animator
 * and, when ImpactNumber recognises an impact state, calls OnAnimationStart once; isStateGet then
 * blocks further hits until OnComboComplete clears it. Damage goes to a fighter from the roster,
 * not to the actor that carries this component. The remaining handlers pass clip events on to the
 * combo manager, or play the landing sound and, a moment later, the cry.
 */
#include "moves/on_combo_enemy.h"

#include <cmath>

#include "common/keys.h"
#include "match/hit_reaction.h"
#include "match/user_stats.h"
#include "match/vfx_manager.h"
#include "moves/combo_manager.h"
#include "moves/health_manager_according_level.h"
#include "moves/level_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/render/particle_system.h"

namespace grapplore {

namespace {
// The cry comes a moment after the body lands.
constexpr float kPainCryDelay = 0.4f;
}  // namespace

// The names are looked up as text, for example "PainSound" in soundEffects, so a renamed entry
// must be renamed at its callers as well.
void OnComboEnemy::Reflect(gp::ClassInfo& c) {
  c.Method("OnAnimationStart", &OnComboEnemy::OnAnimationStart)
      .Method("OnComboComplete", &OnComboEnemy::OnComboComplete)
      .Method("Taunt", &OnComboEnemy::Taunt)
      .Method("PlayerLocate", &OnComboEnemy::PlayerLocate)
      .Method("soundEffects", &OnComboEnemy::soundEffects)
      .Method("PainSound", &OnComboEnemy::PainSound)
      .Method("AnimationSpeedSlower", &OnComboEnemy::AnimationSpeedSlower)
      .Field("isStateGet", &OnComboEnemy::isStateGet);
}

int OnComboEnemy::ImpactNumber(std::string_view state, double weight, double length,
                               double frameRate) {
  // Clip length times frame rate is the clip's total frame count, scaled by its blend weight; the
  // time played so far is not part of it. A clip of 2.5 s at 30 frames a second with full weight
  // gives 75.
  const double product = weight * length * frameRate;
  // An endless product never passes (nor does a broken one).
  if (!std::isfinite(product)) return 0;
  // Cut to whole frames without an integer conversion, which a huge finite product overflows.
  const double frame = std::trunc(product);
  // The value is already cut, so "above 70" means 71 or more: 70.9 becomes 70 and fails. The third
  // state accepts 66 itself.
  if (state == "JPBOM_Y" && frame > 70.0) return 1;
  if (state == "FLANK_Y" && frame > 70.0) return 2;
  if (state == "HOLD_LALI_Y" && frame >= 66.0) return 3;
  return 0;
}

void OnComboEnemy::Update() {
  auto* anim = GetComponent<gp::Animator>();
  if (!anim) return;
  const auto state = anim->GetCurrentAnimatorStateInfo(0);
  const auto clips = anim->GetCurrentAnimatorClipInfo(0);
  if (clips.empty()) return;
  // The first clip belongs to the current state. During a blend its weight drops below 1, which
  // lowers the product: 75 frames at weight 0.9 count as 67.
  const int number = ImpactNumber(state.shortName, clips.front().weight, clips.front().length,
                                  clips.front().frameRate);
  if (number == 0 || isStateGet) return;
  // Set before the hit lands; without it the damage would be dealt again on each frame the state
  // lasts.
  isStateGet = true;
  OnAnimationStart(number);
}

void OnComboEnemy::OnAnimationStart(int Number) {
  LevelManager* roster = LevelManager::level_Manager.Get();
  HealthManagerAccordingLevel* tuning = HealthManagerAccordingLevel::h_Instance.Get();
  // Without the level's tuning there is no combo damage to deal: a made-up 0 would turn the
  // player's "power - 3" into a heal.
  if (!tuning) spdlog::warn("OnComboEnemy: no level tuning; the combo deals no damage");
  const float power = tuning ? tuning->comboPowerLess : 0.f;
  if (roster && tuning) {
    gp::GameObject* victim = nullptr;
    // The tag on this actor picks the victim: "Player" means the player's fighter is hit, any
    // other tag the opponent's.
    if (CompareTag("Player")) {
      // Only the easy ladder lets the opponent's combo hurt this much.
      if (keys::Mode.Get(Prefs()) == values::ModeEasy)
        if ((victim = roster->PlayerFighter()))
          if (auto* hit = victim->GetComponent<HitReaction>()) hit->TakeDamage(power - 3.f);
    } else if ((victim = roster->EnemyFighter())) {
      if (auto* hit = victim->GetComponent<HitReaction>()) hit->TakeDamage(power);
    }
    if (auto* stats = victim ? victim->GetComponent<User_Stats>() : nullptr)
      spdlog::info("The combo lands: {} health {:.1f}", victim->tag(), ShownHealth(stats->Health));
  }
  VFXManager* vfx = VFXManager::vfx_Instance.Get();
  // The effect is chosen apart from the damage, so it is still requested when the roster or the
  // tuning is missing. A number outside 1 to 3 leaves it null.
  gp::GameObject* effect = nullptr;
  if (vfx && Number == 1) effect = vfx->combo1_VFX.Get();
  if (vfx && Number == 2) effect = vfx->combo2_VFX.Get();
  if (vfx && Number == 3) effect = vfx->combo3_VFX.Get();
  PlayEffect(effect, comboVFXPoint ? comboVFXPoint.Get() : &gameObject());
}

void OnComboEnemy::OnComboComplete() {
  // Rearms Update for the next combo, even when there is no combo manager to tell.
  isStateGet = false;
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) cm->onAnimationComplete();
}

void OnComboEnemy::Taunt() {
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) cm->OnTauntCall();
}

void OnComboEnemy::PlayerLocate() {
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) cm->LookAtTarget();
}

void OnComboEnemy::AnimationSpeedSlower() {
  if (ComboManager* cm = ComboManager::cm_Instance.Get()) cm->AnimationSpeedSlower();
}

void OnComboEnemy::soundEffects() {
  ComboManager* cm = ComboManager::cm_Instance.Get();
  // Without a landing sound, or with sound off, the cry is not scheduled either.
  if (!cm || !cm->onGroundSound || !keys::Sound.IsOn(Prefs())) return;
  gp::AudioSource::PlayClipAtPoint(engine(), cm->onGroundSound, transform().position());
  Invoke("PainSound", kPainCryDelay);
}

void OnComboEnemy::PainSound() {
  // The setting is read again: it may have been switched off during the 0.4 s.
  if (!painSound || !keys::Sound.IsOn(Prefs())) return;
  gp::AudioSource::PlayClipAtPoint(engine(), painSound, transform().position());
}

}  // namespace grapplore

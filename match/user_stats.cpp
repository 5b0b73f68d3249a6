/*
 * Turns a fighter's intents into animator parameters, moves and turns it relative to its opponent,
 * and drains or refills its stamina. On each frame Update passes the intent fields to the
 * animator, then derives the stamina rate and playback speed from the action under way. On each
 * physics step FixedUpdate reads the input when SetInput is on, keeps the spacing to Target, runs
 * the stamina and looks the target up again. The two paths meet in shared fields: ActionDetail
 * sets the rate that StaminaSystem spends, and the resulting Stamina limits attacks, step length
 * and animation speed.
 */
#include "match/user_stats.h"

#include <spdlog/spdlog.h>

#include "match/hit_reaction.h"
#include "match/left_android_controller.h"
#include "moves/combo_state.h"
#include "moves/level_manager.h"
#include "platform/input/input.h"
#include "platform/physics/puppet.h"
#include "progress/ui.h"

namespace grapplore {

namespace {

constexpr float kBackOffSpeed = 1.f;  // units per second when crowding the target
constexpr float kTurnRate = 5.f;      // slerp factor per second while facing the target

// Any non-zero value counts as attacking, and a missing animator counts as not attacking.
bool AnimatorAttacking(const gp::Animator* anim) {
  return anim && anim->GetFloat("Attacking") != 0.f;
}

// The flags default to "no reaction running" while there is no combo manager.
bool EnemyReactionRunning() {
  const ComboState* cm = ComboState::Current();
  return cm && cm->forEnemyReaction;
}

bool PlayerReactionRunning() {
  const ComboState* cm = ComboState::Current();
  return cm && cm->forPlayerReaction;
}

float SquaredDistance(const gp::Vec3& a, const gp::Vec3& b) {
  const gp::Vec3 d = a - b;
  return glm::dot(d, d);
}

}  // namespace

// ------------------------------------------------------------------------------- User_Stats

void User_Stats::Reflect(gp::ClassInfo& c) {
  c.Method("AssignStats", &User_Stats::AssignStats)
      .Method("ActionDetail", &User_Stats::ActionDetail)
      .Method("InputStats", &User_Stats::InputStats)
      .Method("MoveBack", &User_Stats::MoveBack)
      .Method("MoveForward", &User_Stats::MoveForward)
      .Method("PlayerRetargetting", &User_Stats::PlayerRetargetting)
      .Method("StaminaSystem", &User_Stats::StaminaSystem)
      .Field("Health", &User_Stats::Health)
      .Field("Stamina", &User_Stats::Stamina)
      .Field("Alive", &User_Stats::Alive)
      .Field("Speed", &User_Stats::Speed)
      .Field("Dir", &User_Stats::Dir)
      .Field("Punch", &User_Stats::Punch)
      .Field("Kick", &User_Stats::Kick)
      .Field("Block", &User_Stats::Block)
      .Field("Dodge", &User_Stats::Dodge)
      .Field("styleID", &User_Stats::styleID)
      .Field("showedRevivePanelOnce", &User_Stats::showedRevivePanelOnce);
}

void User_Stats::OnEnable() {
  anim = GetComponent<gp::Animator>();
  HIT_React = GetComponent<HitReaction>();
  // The roster may register after this fighter; the first physics step looks again.
  Target = ResolveTarget();
}

// The tag alone picks the side: a fighter tagged Player faces the enemy's fighter, and one with
// any other tag faces the player's. Returns null until the roster has registered.
gp::GameObject* User_Stats::ResolveTarget() const {
  const LevelManager* roster = LevelManager::level_Manager.Get();
  if (!roster) return nullptr;
  return CompareTag("Player") ? roster->EnemyFighter() : roster->PlayerFighter();
}

void User_Stats::RefreshTarget() {
  Target = ResolveTarget();
  // A roster without the indexed fighter is a scene fault; say so once, not every step.
  if (!Target && !warnedNoTarget_) {
    spdlog::warn("{} '{}' has no opponent in the roster; it stands still until one is set", tag(),
                 name());
    warnedNoTarget_ = true;
  } else if (Target) {
    // Finding a target rearms the warning, so losing it again later is reported once more.
    warnedNoTarget_ = false;
  }
}

bool User_Stats::JoystickIdle() {
  return LeftAndroidController::Idle();
}

// AssignStats goes first because ActionDetail reads the Punch and Kick parameters back from the
// animator.
void User_Stats::Update() {
  AssignStats();
  ActionDetail();

  // The offer needs a fighter who is still up: a blow from 25 straight to 0 raises none. The flag
  // is set before the call, so the following frames at low health do not raise it again.
  if (CompareTag("Player") && !showedRevivePanelOnce && Health > 0.f && Health <= 20.f) {
    showedRevivePanelOnce = true;
    RaiseReviveOffer();
  }
}

void User_Stats::RaiseReviveOffer() {
  // The game holds its time scale only while the offer is on screen, so without the panels
  // nothing is held.
  ++reviveOffers_;
  // The offer has been counted by now, so reviveOffersRaised includes offers for which no panel
  // was found.
  UI* panels = engine().FindObjectOfType<UI>();
  gp::GameObject* offer = panels ? panels->RevivePanel.Get() : nullptr;
  if (!offer) {
    spdlog::info("{} is close to a knock-out: revive offer", tag());
    return;
  }
  offer->SetActive(true);
  // A tiny scale instead of zero: the match all but stops, yet scaled time still creeps forward.
  Time().SetTimeScale(0.000001f);
  spdlog::info("Revive offer");
}

void User_Stats::AssignStats() {
  if (!anim) return;
  stateInfo = anim->GetCurrentAnimatorStateInfo(0);
  // Inversion flips both axes here only; Speed and Dir keep the values the input gave them.
  const float sign = InvertedControl ? -1.f : 1.f;
  anim->SetFloat("X", sign * Speed);
  anim->SetFloat("Y", sign * Dir);
  // The dodge starts only from free movement; any other state ends the request.
  if (!stateInfo.IsName("Locomotion"))
    anim->SetBool("Dodge", false);
  else if (Dodge)
    anim->SetBool("Dodge", true);
  anim->SetBool("Punch", Punch);
  anim->SetBool("Kick", Kick);
  anim->SetFloat("Style", static_cast<float>(styleID));
}

// Chooses what an attack costs per second and how fast the animator plays. actionID outlasts the
// button press, so the cost chosen for an attack stays in force on later frames, when Punch and
// Kick are false again.
void User_Stats::ActionDetail() {
  if (!anim) return;
  if (anim->GetBool("Punch")) actionID = 0;
  // Tested after the punch, so a kick wins when both parameters are set.
  if (anim->GetBool("Kick")) {
    actionID = 1;
    staminaReductionValue = 35.f;
  } else {
    switch (actionID) {
      case 2:
        staminaReductionValue = 10.f;
        break;
      case 1:
        staminaReductionValue = 35.f;
        break;
      case 0: {
        // Harder punches cost more; a punch with no damage set yet counts as a light one.
        const float damage = HIT_React ? HIT_React->Damage : 0.f;
        // Damage 2 costs 5 per second, 2.5 costs 20 and 3.5 costs 35.
        if (damage > 3.f)
          staminaReductionValue = 35.f;
        else if (damage <= 2.f)
          staminaReductionValue = 5.f;
        else
          staminaReductionValue = 20.f;
        break;
      }
      default:
        break;
    }
  }

  // A tired fighter moves more slowly: stamina 5 plays at 0.65, 15 at 0.7, 30 at 0.9, 50 at 1, and
  // 60 or more at 1.2. The limits are tested from the lowest up, so the first match is the right
  // band.
  float playback = 1.2f;
  if (Stamina < 10.f)
    playback = 0.65f;
  else if (Stamina < 20.f)
    playback = 0.7f;
  else if (Stamina < 40.f)
    playback = 0.9f;
  else if (Stamina < 60.f)
    playback = 1.f;
  anim->SetSpeed(playback);
}

void User_Stats::FixedUpdate() {
  if (SetInput) {
    InputStats();
    MoveBack();
    MoveForward();
  } else if (anim) {
    // Read afresh, because physics steps need not line up with the frames on which AssignStats
    // stores the state.
    stateInfo = anim->GetCurrentAnimatorStateInfo(0);
    if (stateInfo.IsName("Locomotion")) PlayerRetargetting();
  }

  if (SetStamina) StaminaSystem();

  // Unlike MoveBack, this needs no SetInput, so an enemy that is not driven by the input also
  // gives ground when crowded.
  if (CompareTag("Enemy") && Target && JoystickIdle() &&
      gp::Distance(transform().position(), Target->transform().position()) < DistanceToStay) {
    transform().Translate(-transform().forward() * (kBackOffSpeed * Time().deltaTime()),
                          gp::Space::World);
  }

  // Looked up last, so the movement above used the target found by the previous step or by
  // OnEnable.
  RefreshTarget();
}

void User_Stats::InputStats() {
  const gp::Input& input = engine().GetSystem<gp::Input>();
  Speed = -input.GetAxis("Vertical");
  Dir = input.GetAxis("Horizontal");
  const bool attackRunning = anim && anim->GetFloat("Attacking") == 1.f;
  // New attacks need more than 10 stamina and no attack running; otherwise both intents are
  // cleared, so a held-over press cannot start one. Block suppresses the punch but not the kick.
  if (!attackRunning && Stamina > 10.f) {
    Punch = input.GetButtonDown("Punch") && !Block;
    Kick = input.GetButtonDown("Kick");
    // Both ends are included, giving one of five styles.
    if (Punch) styleID = Random().RangeInclusive(0, 4);
    if (Kick) styleID = Random().RangeInclusive(0, 4);
  } else {
    Punch = false;
    Kick = false;
  }
}

void User_Stats::MoveBack() {
  if (!(CompareTag("Player") || CompareTag("Enemy")) || EnemyReactionRunning() || !Target) return;
  const float d2 = SquaredDistance(transform().position(), Target->transform().position());
  // Backs off only while the joystick is idle, so the push does not work against the player's own
  // steering.
  if (d2 < DistanceToStay * DistanceToStay && JoystickIdle())
    transform().Translate(-transform().forward() * (kBackOffSpeed * Time().deltaTime()),
                          gp::Space::World);
}

// Carries an attacking fighter forward, less far when tired: 0.6 units per second from 80 stamina,
// 0.4 from 40 and 0.2 below that. An enemy stops advancing at DistanceToStay; the player's step
// has no distance test.
void User_Stats::MoveForward() {
  float factor = 0.6f;
  if (Stamina < 40.f)
    factor = 0.2f;
  else if (Stamina < 80.f)
    factor = 0.4f;
  const gp::Vec3 step = transform().forward() * (factor * Time().deltaTime());

  if (CompareTag("Enemy")) {
    if (EnemyReactionRunning() || !Target) return;
    const float d2 = SquaredDistance(transform().position(), Target->transform().position());
    if (d2 > DistanceToStay * DistanceToStay && AnimatorAttacking(anim) && JoystickIdle())
      transform().Translate(step, gp::Space::World);
  } else if (CompareTag("Player")) {
    if (!PlayerReactionRunning() && AnimatorAttacking(anim) && JoystickIdle())
      transform().Translate(step, gp::Space::World);
  }
}

void User_Stats::PlayerRetargetting() {
  if (ComboState::comboInPlay || !Target) return;
  gp::Transform& self = transform();
  gp::Vec3 lookAt = Target->transform().position();
  // Levelling the point with the fighter's own height keeps the turn upright when the two stand at
  // different heights.
  lookAt.y = self.position().y;
  const gp::Vec3 towards = lookAt - self.position();
  // Standing on the target's spot gives no direction; keep the current facing.
  if (glm::dot(towards, towards) < 1e-10f) return;
  // Eases towards the opponent by a share of the remaining angle: a step of 0.02 s covers a tenth
  // of it.
  self.SetRotation(
      gp::Slerp(self.rotation(), gp::LookRotation(towards), kTurnRate * Time().deltaTime()));
}

// Attacking drains staminaReductionValue per second; otherwise stamina returns five times as fast,
// so a light punch drains 5 per second and refills at 25. Health is the ceiling for recovery, so a
// hurt fighter cannot regain full stamina. Both limits are tested before the change, so one step
// can carry the value slightly past them.
void User_Stats::StaminaSystem() {
  const float dt = Time().deltaTime();
  if (AnimatorAttacking(anim)) {
    if (Stamina >= 0.f) Stamina -= dt * staminaReductionValue;
  } else if (Stamina <= Health) {
    Stamina += dt * staminaReductionValue * 5.f;
  }
}

}  // namespace grapplore

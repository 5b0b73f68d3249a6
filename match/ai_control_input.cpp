/*
 * Turns the state of the fight into the intents of one fighter, written into its User_Stats as
 * Punch, Kick, Dodge, Block, Speed and Dir. Update deals with combos and a beaten fighter, then
 * lets MoveToTarget choose by distance whether to close in, back off, evade or call Attack. A blow
 * sets punched, which holds back the next one until the delayed RegainAttack clears it. Along the
 * way Note keeps the frame's latest decision, and PublishDecision logs it once the choice is made.
 */
#include "match/ai_control_input.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "match/left_android_controller.h"
#include "match/user_stats.h"
#include "moves/combo_state.h"
#include "moves/health_manager_according_level.h"

namespace grapplore {

namespace {

// Pacing when the level's tuning is missing: the tuning's own default.
constexpr float kDefaultDelayTime = 3.f;
constexpr float kTooCloseSquared = 0.6f;
constexpr float kWornRatio = 0.3f;
constexpr float kKickOnlyHealth = 15.f;

// How close health and stamina are to each other, from 0 to 1, whichever of them is the lower: 20
// and 80 give 0.25, 50 and 50 give 1.
float ConditionRatio(float health, float stamina) {
  const float smaller = std::min(health, stamina);
  const float larger = std::max(health, stamina);
  // A fighter drained a step below zero is as spent as one at zero.
  return larger > 0.f ? std::clamp(smaller / larger, 0.f, 1.f) : 0.f;
}

}  // namespace

const char* AIControlInput::DecisionText(Decision d) {
  using D = Decision;
  switch (d) {
    case D::WalkIn:
      return "walks in";
    case D::HoldBack:
      return "stops closing in";
    case D::BackAway:
      return "backs away";
    case D::EvadePunch:
      return "evades a punch";
    case D::EvadeKick:
      return "evades a kick";
    case D::Engage:
      return "squares up";
    case D::HoldAttack:
      return "holds its attack";
    case D::ComboDodge:
      return "waits out the combo";
    case D::None:
      break;
  }
  return "";
}

void AIControlInput::Reflect(gp::ClassInfo& c) {
  c.Method("RegainAttack", &AIControlInput::RegainAttack)
      .Method("MoveToTarget", &AIControlInput::MoveToTarget)
      .Method("Attack", &AIControlInput::Attack)
      .Field("DistanceToKeep", &AIControlInput::DistanceToKeep)
      .Field("punched", &AIControlInput::punched)
      .Field("DirDecision", &AIControlInput::DirDecision)
      .Field("Stamina", &AIControlInput::Stamina);
}

void AIControlInput::Start() {
  AS_Scripts = GetComponent<User_Stats>();
  Anim = GetComponent<gp::Animator>();
}

void AIControlInput::Update() {
  User_Stats* me = AS_Scripts.Get();
  if (!me) return;

  // A combo overrides the rest: the blows are cleared and the dodge is held again on each frame,
  // and the return leaves Target and Stamina as they were.
  if (ComboState::comboInPlay) {
    me->Punch = false;
    me->Kick = false;
    me->Dodge = true;
    me->Speed = 0.f;
    me->Dir = 1.f;
    Note(Decision::ComboDodge);
    PublishDecision();
    inCombo_ = true;
    return;
  }
  // Out of the combo, the dodge it held is let go: walking in keeps whatever dodge is set, and a
  // fighter dodging on its way in slides past its target and out of the ring.
  if (inCombo_) {
    inCombo_ = false;
    me->Dodge = false;
  }

  Target = me->Target;
  if (me->Health <= 0.f) return;

  const ComboState* cm = ComboState::Current();
  const bool reacting = cm && cm->forEnemyReaction;
  const bool busy = Anim && Anim->GetFloat("Busy") != 0.f;
  if (!busy && !reacting && LeftAndroidController::Idle()) MoveToTarget();

  // Worked out after the move, so MoveToTarget sees the ratio of an earlier frame, and the initial
  // 0 on its first run.
  Stamina = ConditionRatio(me->Health, me->Stamina);
  PublishDecision();
}

void AIControlInput::MoveToTarget() {
  User_Stats* me = AS_Scripts.Get();
  gp::GameObject* target = Target.Get();
  if (!me || !target) return;

  const gp::Vec3 d = transform().position() - target->transform().position();
  const float d2 = glm::dot(d, d);

  if (d2 > DistanceToKeep * DistanceToKeep) {
    // Written as a product so that a fighter drained to or below zero stamina still closes in.
    if (me->Health > kWornRatio * me->Stamina) {
      me->Speed = 0.f;
      me->Dir = 1.f;
      Note(Decision::WalkIn);
    } else {
      Note(Decision::HoldBack);
    }
    me->Punch = false;
    me->Kick = false;
    return;
  }

  if (d2 < kTooCloseSquared) {
    me->Speed = 0.f;
    me->Dir = -1.f;
    me->Punch = false;
    me->Kick = false;
    me->Dodge = false;
    me->Block = false;
    Note(Decision::BackAway);
    // A worn fighter only retreats. A fresher one goes on to evade or strike, and what follows may
    // overwrite the retreat's Speed and Dir.
    if (Stamina <= kWornRatio) return;
  }

  const User_Stats* foe = target->GetComponent<User_Stats>();
  if (!foe) return;
  if (foe->Punch || foe->Kick) {
    if (foe->Punch) {
      me->Dodge = false;
      me->Speed = -1.f;
      me->Dir = 0.f;
      Note(Decision::EvadePunch);
    }
    // Tested after the punch, so when the foe has both set, the kick's answer replaces the
    // punch's.
    if (foe->Kick) {
      me->Speed = 0.f;
      me->Dir = -1.f;
      me->Dodge = true;
      Note(Decision::EvadeKick);
    }
    return;
  }

  Attack();
  me->Dodge = false;
  // DirDecision is 0 at first and -1 or 0 once RegainAttack has drawn it: the fighter stands or
  // steps back while it trades blows.
  me->Speed = static_cast<float>(DirDecision);
  me->Dir = static_cast<float>(DirDecision);
}

void AIControlInput::Attack() {
  User_Stats* me = AS_Scripts.Get();
  gp::GameObject* target = Target.Get();
  if (!me || !target) return;

  if (punched) {
    const HealthManagerAccordingLevel* tuning = HealthManagerAccordingLevel::h_Instance.Get();
    const float delayTime = tuning ? tuning->delayTime : kDefaultDelayTime;
    // The wait is a second shorter than the tuned delay, 2 seconds for the default 3, and never
    // negative.
    Invoke("RegainAttack", std::max(0.f, delayTime - 1.f));
  } else {
    // Drops a call still pending before a new blow is chosen below, as an old timer would end the
    // new wait early.
    CancelInvoke("RegainAttack");
  }

  const User_Stats* foe = target->GetComponent<User_Stats>();
  if (!foe) return;
  const gp::Animator* foeAnim = AnimatorOf(target);
  const bool foeAttacking = foeAnim && foeAnim->GetFloat("Attacking") != 0.f;

  const auto stand = [me] {
    me->Punch = false;
    me->Kick = false;
    me->Block = false;
  };
  const auto kick = [&] {
    me->Kick = true;
    me->Punch = false;
    me->Block = false;
    punched = true;
    Note(Decision::Engage);
    spdlog::info("{} attacks with a kick", tag());
  };

  // Above 15 health the foe's guard and attack shape the choice. At 15 or below only kicks are
  // left, thrown whenever punched is clear, and Block keeps its value.
  if (me->Health > kKickOnlyHealth) {
    if (foe->Block || foe->Dodge) {
      if (foeAttacking) {
        stand();
        if (Anim) Anim->SetTrigger("Reset");
        Note(Decision::HoldAttack);
      } else if (punched) {
        stand();
      } else {
        kick();
      }
    } else {
      if (foeAttacking || punched) {
        stand();
      } else if (Random().RangeInclusive(0, 2) >= 1) {
        // Draws of 1 and 2 lead here; 0 leads to the kick.
        me->Punch = true;
        me->Kick = false;
        me->Block = false;
        punched = true;
        Note(Decision::Engage);
        spdlog::info("{} attacks with a punch", tag());
      } else {
        kick();
      }
    }
  } else if (punched) {
    me->Punch = false;
    me->Kick = false;
  } else {
    me->Kick = true;
    me->Punch = false;
    punched = true;
    Note(Decision::Engage);
    spdlog::info("{} attacks with a kick", tag());
  }
}

void AIControlInput::RegainAttack() {
  punched = false;
  DirDecision = Random().RangeInclusive(-1, 0);
}

void AIControlInput::Note(Decision d) {
  frameDecision_ = d;
}

void AIControlInput::PublishDecision() {
  const Decision d = frameDecision_;
  frameDecision_ = Decision::None;
  if (d == Decision::None || d == lastDecision_) return;
  lastDecision_ = d;
  // Attacks are reported on their own; settling into the exchange is not worth a line, and a
  // fighter flickering between backing off and side-stepping is one line a second, not sixty.
  if (d == Decision::Engage) return;
  const double now = Time().time();
  // lastDecision_ has already moved on, so a change within a second of the last line is dropped,
  // not delayed: after a line at 10.0, a change at 10.4 is not logged later, however long it
  // lasts.
  if (now - lastLineAt_ < 1.0) return;
  lastLineAt_ = now;
  spdlog::info("{} {}", tag(), DecisionText(d));
}

}  // namespace grapplore

#pragma once
// Drives a computer-controlled fighter by writing its intents.
#include "common/types.h"

namespace grapplore {

class User_Stats;

class AIControlInput : public gp::Component {
  GP_COMPONENT(AIControlInput)

 public:
  ObjRef Target;
  float DistanceToKeep = 2.5f;
  bool punched = false;
  int DirDecision = 0;
  float Stamina = 0.f;
  gp::Ref<User_Stats> AS_Scripts;
  gp::Ref<gp::Animator> Anim;

  static void Reflect(gp::ClassInfo& c);

  void Start() override;
  void Update() override;

  void MoveToTarget();
  void Attack();
  void RegainAttack();

 private:
  // What the AI is doing, for the match transcript: a line is logged when it changes.
  enum class Decision {
    None,
    WalkIn,
    HoldBack,
    BackAway,
    EvadePunch,
    EvadeKick,
    Engage,
    HoldAttack,
    ComboDodge
  };
  static const char* DecisionText(Decision d);
  void Note(Decision d);

  Decision lastDecision_ = Decision::None;
  Decision frameDecision_ = Decision::None;  // the frame's last word, published at its end
  double lastLineAt_ = -1e9;
  bool inCombo_ = false;  // the last frame waited out a combo
  void PublishDecision();
};

}  // namespace grapplore

#pragma once
// A fighter's health, stamina and intents; turns the intents into animator parameters.
#include "common/types.h"

namespace grapplore {

class HitReaction;

/// Health as a person reads it: a finishing blow takes a fighter below 0, which no bar shows.
inline float ShownHealth(float health) {
  return health > 0.f ? health : 0.f;
}

class User_Stats : public gp::Component {
  GP_COMPONENT(User_Stats)

 public:
  gp::Ref<gp::Animator> anim;
  gp::AnimatorStateInfo stateInfo;
  gp::Ref<HitReaction> HIT_React;
  bool SetInput = false;
  bool SetStamina = true;
  bool InvertedControl = false;
  gp::Ref<gp::GameObject> Target;  // the opponent this fighter faces
  ObjRef UserCam;
  ObjRef CameraTracker;
  ObjRef CineTracker;
  float DistanceToStay = 0.8f;
  float Speed = 0.f;
  float Dir = 0.f;
  bool Dodge = false;
  bool Block = false;
  bool Punch = false;
  bool Kick = false;
  int actionID = 0;
  int styleID = 0;
  float Health = 100.f;
  float Stamina = 100.f;
  bool Alive = true;
  float staminaReductionValue = 0.f;
  bool showedRevivePanelOnce = false;

  static void Reflect(gp::ClassInfo& c);

  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;

  void AssignStats();
  void ActionDetail();
  void InputStats();
  void MoveBack();
  void MoveForward();
  void PlayerRetargetting();
  void StaminaSystem();

  /// The opponent this fighter should face, from the roster.
  gp::GameObject* ResolveTarget() const;
  static bool JoystickIdle();

  /// How many times this fighter raised the revive offer (at most once per fighter).
  int reviveOffersRaised() const { return reviveOffers_; }

 private:
  void RefreshTarget();
  // The one place the in-match revive panel is opened from.
  void RaiseReviveOffer();

  int reviveOffers_ = 0;
  bool warnedNoTarget_ = false;
};

}  // namespace grapplore

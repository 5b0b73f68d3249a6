/*
 * Blends the head and both hands towards target objects, with Update moving one shared weight and
 * OnAnimatorIK applying it.
 */
#include "match/ik_control.h"

namespace grapplore {

void IKControl::Reflect(gp::ClassInfo& c) {
  c.Field("WeightValue", &IKControl::WeightValue).Field("ikActive", &IKControl::ikActive);
}

void IKControl::Start() {
  animator = GetComponent<gp::Animator>();
}

// The weight changes per update, not per second: about 50 updates to rise from 0 to 1, but only
// about three to let go.
void IKControl::Update() {
  if (ikActive) {
    if (WeightValue < 1.f)
      WeightValue += 0.02f;
    else
      WeightValue = 1.f;
  } else {
    if (WeightValue > 0.f)
      WeightValue -= 0.4f;
    else
      WeightValue = 0.f;
  }
}

void IKControl::OnAnimatorIK(int layerIndex) {
  gp::Animator* a = animator.Get();
  if (!a) return;
  if (gp::GameObject* look = lookObj.Get()) {
    a->SetLookAtWeight(0.3f * WeightValue);
    a->SetLookAtPosition(look->transform().position());
  }
  // Each hand is optional: without a goal object its weights and pose are not touched here.
  const auto reach = [&](gp::GameObject* goalObj, gp::AvatarIKGoal goal) {
    if (!goalObj) return;
    a->SetIKPositionWeight(goal, WeightValue);
    a->SetIKRotationWeight(goal, WeightValue);
    a->SetIKPosition(goal, goalObj->transform().position());
    a->SetIKRotation(goal, goalObj->transform().rotation());
  };
  reach(rightHandObj.Get(), gp::AvatarIKGoal::RightHand);
  reach(leftHandObj.Get(), gp::AvatarIKGoal::LeftHand);
}

}  // namespace grapplore

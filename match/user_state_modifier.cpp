/*
 * Carries the fighter's state into its puppet physics every frame. The animator's "Attacking"
 * value sets how the puppet reacts to collisions, and User_Stats decides whether it is alive or
 * dead.
 */
#include "match/user_state_modifier.h"

#include "platform/physics/puppet.h"

namespace grapplore {

namespace {

// Any nonzero value counts as attacking; a missing animator counts as not attacking.
bool Attacking(const gp::Animator* anim) {
  return anim && anim->GetFloat("Attacking") != 0.f;
}

}  // namespace

void User_StateModifier::Reflect(gp::ClassInfo& c) {}

void User_StateModifier::Start() {
  anim = GetComponent<gp::Animator>();
  US_Script = GetComponent<User_Stats>();
}

void User_StateModifier::Update() {
  gp::Puppet* puppet = Puppet ? Puppet->GetComponent<gp::Puppet>() : nullptr;
  gp::Puppet* behaviour = PuppetBehaviour ? PuppetBehaviour->GetComponent<gp::Puppet>() : nullptr;
  // Without a separate behaviour object, the main puppet takes the collision settings too.
  if (!behaviour) behaviour = puppet;

  const bool attacking = Attacking(anim);
  if (behaviour) {
    behaviour->SetNormalMode(gp::Puppet::Mode::Kinematic);
    // An attack may crash into the ropes and posts; otherwise the fighter stays on its clip.
    behaviour->SetActivateOnStaticCollisions(attacking);
    // An attacking fighter gets three times the usual distance, 15 instead of 5.
    behaviour->SetKnockOutDistance(attacking ? 15.f : 5.f);
  }
  if (puppet && US_Script)
    puppet->SetState(US_Script->Alive ? gp::Puppet::State::Alive : gp::Puppet::State::Dead);
}

}  // namespace grapplore

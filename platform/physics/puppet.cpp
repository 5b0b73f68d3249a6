/*
 * Records whether a contact has activated the puppet. The collision callback raises the flag after
 * testing the settings, and a setter that breaks one of them clears it. Restoring the setting does
 * not bring the flag back; that takes another contact.
 */
#include "platform/physics/puppet.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/physics/collider.h"

namespace gp {

void Puppet::SetState(State s) {
  state_ = s;
  if (s == State::Dead) activated_ = false;
}

void Puppet::SetNormalMode(Mode m) {
  normalMode_ = m;
  if (m != Mode::Kinematic) activated_ = false;
}

void Puppet::SetActivateOnStaticCollisions(bool on) {
  activateOnStaticCollisions_ = on;
  if (!on) activated_ = false;
}

void Puppet::SetKnockOutDistance(float d) {
  // NaN needs the finite test, because it compares false with zero and would otherwise be stored.
  if (!std::isfinite(d) || d < 0.f) {
    spdlog::warn("Puppet on {}: knock-out distance {} must be zero or more; keeping {}",
                 gameObject().Path(), d, knockOutDistance_);
    return;
  }
  knockOutDistance_ = d;
}

void Puppet::OnCollisionEnter(Collision& collision) {
  if (collision.rigidbody || state_ != State::Alive || normalMode_ != Mode::Kinematic ||
      !activateOnStaticCollisions_)
    return;
  // Counts changes from inactive to active, so a second static contact while already activated
  // adds nothing.
  if (!activated_) ++activations_;
  activated_ = true;
}

void Puppet::Reflect(ClassInfo& c) {
  c.Computed<Puppet>("state",
                     [](const Puppet& p) { return p.state_ == State::Alive ? "Alive" : "Dead"; })
      .Computed<Puppet>(
          "normalMode",
          [](const Puppet& p) { return p.normalMode_ == Mode::Active ? "Active" : "Kinematic"; })
      .Field("activateOnStaticCollisions", &Puppet::activateOnStaticCollisions_)
      .Field("knockOutDistance", &Puppet::knockOutDistance_)
      .Field("activated", &Puppet::activated_);
}

}  // namespace gp

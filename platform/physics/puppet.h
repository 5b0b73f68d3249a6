#pragma once
// The fighters' physics puppet, kept to the settings the fight drives: alive or dead, the normal
// mode (Active: the puppet always follows physics; Kinematic: it follows the animation), whether
// a contact with static scenery may activate it, and the knock-out distance. It drives no joints:
// game code and the dump read what it records.
//
// Behaviour:
// - A collision with a collider that has no body ("static"), while the puppet is alive, in its
//   kinematic normal mode and activateOnStaticCollisions is on, marks it activated.
// - Turning activateOnStaticCollisions off, leaving the kinematic normal mode or dying returns
//   it to its normal mode: activated clears. A dead puppet is limp and cannot be activated.
#include "platform/engine/engine.h"

namespace gp {

class Puppet : public Component {
  GP_COMPONENT(Puppet)

 public:
  enum class State { Alive, Dead };
  enum class Mode { Active, Kinematic };

  State state() const { return state_; }
  void SetState(State s);
  Mode normalMode() const { return normalMode_; }
  void SetNormalMode(Mode m);
  bool activateOnStaticCollisions() const { return activateOnStaticCollisions_; }
  void SetActivateOnStaticCollisions(bool on);
  /// How far (m) the puppet may be pushed from its animated pose before it is knocked out.
  /// Negative or non-finite values are refused with a warning.
  float knockOutDistance() const { return knockOutDistance_; }
  void SetKnockOutDistance(float d);

  /// A static contact has taken the puppet out of its kinematic normal mode.
  bool activated() const { return activated_; }
  /// Static contacts that activated it, over its life.
  int activationCount() const { return activations_; }

  void OnCollisionEnter(Collision& collision) override;
  static void Reflect(ClassInfo& c);

 private:
  State state_ = State::Alive;
  Mode normalMode_ = Mode::Active;
  bool activateOnStaticCollisions_ = false;
  float knockOutDistance_ = 1.f;
  bool activated_ = false;
  int activations_ = 0;
};

}  // namespace gp

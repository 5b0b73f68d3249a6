#pragma once
// The fighter's active-ragdoll settings follow its animation state.
#include "common/types.h"
#include "match/user_stats.h"

namespace grapplore {

/// The active-ragdoll settings follow the animation state.
class User_StateModifier : public gp::Component {
  GP_COMPONENT(User_StateModifier)

 public:
  gp::Ref<gp::Animator> anim;
  gp::Ref<User_Stats> US_Script;
  ObjRef Puppet;           // the object carrying the puppet
  ObjRef PuppetBehaviour;  // the object carrying the puppet's balance behaviour (may be the same)

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Update() override;
};

}  // namespace grapplore

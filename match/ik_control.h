#pragma once
// Blends a fighter's hand and head goals in and out.
#include "common/types.h"

namespace grapplore {

/// Blends hand and head goals in and out.
class IKControl : public gp::Component {
  GP_COMPONENT(IKControl)

 public:
  float WeightValue = 0.f;
  gp::Ref<gp::Animator> animator;
  bool ikActive = false;
  ObjRef rightHandObj;
  ObjRef leftHandObj;
  ObjRef lookObj;

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Update() override;
  void OnAnimatorIK(int layerIndex) override;
};

}  // namespace grapplore

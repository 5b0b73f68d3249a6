#pragma once
// The privacy notice, once per installation, and the start-up's app-open decision.
#include "common/types.h"

namespace grapplore {

class PrivacyPolicy : public gp::Component {
  GP_COMPONENT(PrivacyPolicy)

 public:
  ObjRef privacyPolicy;
  ObjRef splashScreen;

  static void Reflect(gp::ClassInfo& c);
  void OnEnable() override;
  void Start() override;

  void onclickAgree();
  void ShowAppOPen();
};

}  // namespace grapplore

#pragma once
#include "common/types.h"

namespace grapplore {

/// The simple splash: a bar that fills in 4 s, then "MainMenu".
class SplashScreen : public gp::Component {
  GP_COMPONENT(SplashScreen)

 public:
  gp::Ref<gp::Component> fillImage;  // a gp::Image

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Update() override;
  void LoadNext();
};

}  // namespace grapplore

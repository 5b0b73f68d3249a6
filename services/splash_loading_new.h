#pragma once
#include "common/types.h"

namespace grapplore {

/// The ten-second start-up timer on the splash object: the remote-configuration fetch at 4 s,
/// "MainMenu" at 10 s.
class SplashLoadingNew : public gp::Component {
  GP_COMPONENT(SplashLoadingNew)

 public:
  void Start() override;
  gp::Coroutine ChangeScene();

 private:
  gp::Coroutine Sequence();
};

}  // namespace grapplore

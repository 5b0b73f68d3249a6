#pragma once
// The splash scene's timer: 6 s, then the services' scene.
#include "common/types.h"

namespace grapplore {

class LoadLevel : public gp::Component {
  GP_COMPONENT(LoadLevel)

 public:
  void Start() override;

 private:
  gp::Coroutine Wait();
};

}  // namespace grapplore

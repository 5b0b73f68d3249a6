#pragma once
// Keeps the real time of the last frame, for effects that run while the game is held.
#include "common/types.h"

namespace grapplore {

class SimulateDeltatTime : public gp::Component {
  GP_COMPONENT(SimulateDeltatTime)

 public:
  float lastTime = 0.f;
  void Start() override;
  void Update() override;
};

}  // namespace grapplore

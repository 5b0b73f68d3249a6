#pragma once
// Marks the object that carries the crowd's and the ring's textures.
#include "common/types.h"

namespace grapplore {

class CrowdAndRingTexture : public gp::Component {
  GP_COMPONENT(CrowdAndRingTexture)
};

}  // namespace grapplore

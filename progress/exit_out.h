#pragma once
// The back key.
#include "common/types.h"

namespace grapplore {

/// Sends the back key (escape) to the first scene.
class ExitOut : public gp::Component {
  GP_COMPONENT(ExitOut)

 public:
  static void Reflect(gp::ClassInfo& c);
  void Update() override;
};

}  // namespace grapplore

#pragma once
// The persistent menu music object.
#include "common/types.h"

namespace grapplore {

/// The persistent menu music: it survives scene loads, follows the "Music" setting and removes
/// itself in the match scene.
class MainMenuSound : public gp::Component {
  GP_COMPONENT(MainMenuSound)

 public:
  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Update() override;
};

}  // namespace grapplore

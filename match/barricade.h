#pragma once
// The barricade round the ring's floor, solid for the fighters: a fighter who walks, backs or is
// thrown towards the crowd stops at it, on the ring's side. Its walls are the box colliders of its
// children, which the match camera keeps clear of like every other solid.
#include "common/types.h"

namespace grapplore {

class Barricade : public gp::Component {
  GP_COMPONENT(Barricade)

 public:
  void LateUpdate() override;

  /// Puts `fighter` back on the ring's side of every wall whose length he stands along, his
  /// capsule's radius clear of its inner face. The ring's middle is this object's position.
  void KeepInside(gp::GameObject& fighter) const;
};

}  // namespace grapplore

#pragma once
// Tracks which sides stand inside the ring's trigger volume.
#include "common/types.h"

namespace grapplore {

/// The ring-inside trigger volume.
class InsideManager : public gp::Component {
  GP_COMPONENT(InsideManager)

 public:
  void OnTriggerEnter(gp::Collider& other) override;
  void OnTriggerExit(gp::Collider& other) override;

 private:
  void Count(const gp::Collider& other, int delta);

  int playersInside_ = 0;  // tagged bodies of each side now in the volume
  int enemiesInside_ = 0;
};

}  // namespace grapplore

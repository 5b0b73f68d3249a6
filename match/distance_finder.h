#pragma once
// Eases its object's scale by how far it stands from a centre.
#include "common/types.h"

namespace grapplore {

/// Scales its object by distance bands from a centre.
class DistanceFinder : public gp::Component {
  GP_COMPONENT(DistanceFinder)

 public:
  float distance = 0.f;
  ObjRef centre;
  float max1 = 0.f, max2 = 0.f, max3 = 0.f;
  gp::Vec3 zoomValue1{0.f}, zoomValue2{0.f}, zoomValue3{0.f};
  float speed = 1.f;

  static void Reflect(gp::ClassInfo& c);
  void OnEnable() override;
  void Update() override;
  void ScaleMe();
};

}  // namespace grapplore

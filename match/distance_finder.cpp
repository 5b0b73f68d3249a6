/*
 * Eases an object's scale towards a size chosen by its distance from a centre, measured anew each
 * frame.
 */
#include "match/distance_finder.h"

namespace grapplore {

void DistanceFinder::Reflect(gp::ClassInfo& c) {
  c.Method("ScaleMe", &DistanceFinder::ScaleMe);
  c.Field("distance", &DistanceFinder::distance);
}

void DistanceFinder::OnEnable() {
  Time().SetTimeScale(1.f);
}

void DistanceFinder::Update() {
  if (!centre) return;
  distance = gp::Distance(transform().position(), centre->transform().position());
  if (distance != 0.f) ScaleMe();
}

void DistanceFinder::ScaleMe() {
  gp::Transform& t = transform();
  const gp::Vec3 scale = t.localScale();
  gp::Vec3 target{0.f};
  // Bands are tried in rising order with inclusive limits, so max1 to max3 must ascend. With
  // limits 1, 2 and 3, a distance of 2 takes zoomValue2; beyond 3 the target stays zero and the
  // object shrinks away.
  if (distance <= max1) {
    target = zoomValue1;
  } else if (distance <= max2) {
    target = zoomValue2;
  } else if (distance <= max3) {
    target = zoomValue3;
  } else if (glm::dot(scale, scale) < 1e-10f) {
    return;
  }
  // The clamp keeps a long frame from overshooting the target.
  const float step = gp::Clamp01(Time().deltaTime() * speed);
  t.SetLocalScale(scale + (target - scale) * step);
}

}  // namespace grapplore

#pragma once
// The pose-cycling cameras: each click moves the object to the next of three fixed camera poses
// with one-second tweens. `CamerasManager` and `CameraManager` are the same control under the
// two names the scenes use.
#include "common/types.h"

namespace gp {
class TweenPosition;
class TweenRotation;
}  // namespace gp

namespace grapplore {

namespace camera_poses {
struct Pose {
  gp::Vec3 position;
  gp::Vec3 rotation;  // Euler degrees
};
inline constexpr Pose kPoses[3] = {
    {{-0.06f, 0.44f, -1.01f}, {3.7745531f, 0.f, 0.f}},
    {{-0.06f, -1.14f, 0.46f}, {0.f, 16.45f, 0.f}},
    {{-0.06f, 0.785f, -3.111f}, {13.67376f, 0.f, 0.f}},
};
}  // namespace camera_poses

#define GRAPPLORE_POSE_CYCLER(Name)          \
  class Name : public gp::Component {        \
    GP_COMPONENT(Name)                       \
                                             \
   public:                                   \
    gp::Vec3 lastToPos{0.f}, lastToRot{0.f}; \
    gp::Ref<gp::TweenRotation> rot;          \
    gp::Ref<gp::TweenPosition> pos;          \
    int counter = 0;                         \
                                             \
    static void Reflect(gp::ClassInfo& c);   \
    void Start() override;                   \
    void OnCameraClick();                    \
  };

GRAPPLORE_POSE_CYCLER(CamerasManager)
GRAPPLORE_POSE_CYCLER(CameraManager)

#undef GRAPPLORE_POSE_CYCLER

}  // namespace grapplore

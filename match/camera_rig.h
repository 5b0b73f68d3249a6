#pragma once
// The match camera rig: the hit shake and the cameras the match manager moves. The framing
// logic of the rig arrives with the match cameras; the match manager and the hit code only need
// the shake and the camera objects.
#include "common/types.h"

namespace grapplore {

class CameraRig : public gp::Component {
  GP_COMPONENT(CameraRig)

 public:
  ObjRef GameCamera;     // the camera that the close-ups move
  ObjRef MainCamHolder;  // the fight camera pose
  float ShakeTimer = 0.f;
  float ShakeAmount = 0.f;
  float ShakeDecay = 1.f;  // shake seconds lost per second

  static void Reflect(gp::ClassInfo& c);
  void LateUpdate() override;

 private:
  gp::Vec3 shakeOffset_{0.f};     // the offset now applied to GameCamera
  gp::Vec3 restPosition_{0.f};    // where GameCamera sits without the offset
  gp::Vec3 shakenPosition_{0.f};  // GameCamera's local position as the shake last left it
};

}  // namespace grapplore

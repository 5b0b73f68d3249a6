#pragma once
// The match camera rig: the rig follows the fight, turning as the player's fighter turns so the
// stick keeps pointing the way the screen shows; combos, weapon attacks and re-entries get their
// own framing. Hits shake the camera, and the holder eases back to rest once the shake is over.
#include "common/types.h"

namespace grapplore {

class FKManage;

class CameraRig : public gp::Component {
  GP_COMPONENT(CameraRig)

 public:
  ObjRef Player, Enemy;
  float MoveSpeed = 0.2f;
  float ShakeTimer = 0.f;
  float ShakeAmount = 0.f;
  gp::Ref<FKManage> GameSets;
  ObjRef GameCamera;     // the camera that the close-ups move
  ObjRef MainCamHolder;  // the fight camera pose
  bool isRotate = false;
  float ShakeDecay = 1.f;  // shake seconds lost per second

  static void Reflect(gp::ClassInfo& c);
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  void ShakeCamera(float ShakePwr, float ShakeDur);
  gp::Coroutine WaitForWhile();
  void StartWaitForWhile();

  /// What the rig framed this frame: "off", "fight", "taunt", "hammer", "enemyCombo", "chair",
  /// "combo", "closeUp" (a tag-in's or the round end's own shot: the rig holds still).
  const std::string& mode() const { return mode_; }

 private:
  void EaseTowards(const gp::Vec3& target, float m);
  void TurnTowards(gp::GameObject* source, float factor);

  std::string mode_ = "off";
  gp::Vec3 shakeOffset_{0.f};     // the offset now applied to GameCamera
  gp::Vec3 restPosition_{0.f};    // where GameCamera sits without the offset
  gp::Vec3 shakenPosition_{0.f};  // GameCamera's local position as the shake last left it
};

}  // namespace grapplore

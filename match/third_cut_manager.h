#pragma once
// The run-in entrance: the wrestlers run in along the aisle through trigger volumes, with one
// camera riding with the player's wrestler and one with the first opponent.
#include "common/types.h"
#include "match/entrance_cut.h"

namespace grapplore {

class ThirdCutManager : public gp::Component {
  GP_COMPONENT(ThirdCutManager)

 public:
  ObjList Enemy;
  ObjList Player;
  ObjRef EP1, EP2, PP1, PP2;
  ObjRef fade;
  ObjRef _Camera;
  ObjRef _camera2;
  gp::Vec3 lastToPos{0.f};
  gp::Vec3 lastToRot{0.f};
  float lastFOV = 0.f;
  int counter = -1;
  int count = 0;
  gp::Ref<gp::TweenRotation> rot;
  gp::Ref<gp::TweenPosition> pos;
  gp::Ref<gp::TweenFieldOfView> fov;

  static inline gp::Ref<ThirdCutManager> t_Instance;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void Start() override;

  void YouEntry();
  void EnemyEntry();
  void CameraMovementManagerPlayer();
  void CameraMovementManagerEnemy();
  void Fade();
  void WaitingforCall();
  void Wait();
  void WaitForPlay();

  /// "player" while the player's side runs, "opponents" once they do.
  std::string Stage() const { return opponentsRunning_ ? "opponents" : "player"; }

 private:
  void TakeTargets(gp::GameObject* camera);
  void Move(gp::GameObject* camera, const EntrancePoses& poses);
  void EnableAnimators(bool on);
  bool opponentsRunning_ = false;
};

}  // namespace grapplore

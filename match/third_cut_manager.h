#pragma once
// The run-in entrance: the wrestlers run in along the aisle through trigger volumes, with one
// camera riding with the player's wrestler and one with the first opponent.
#include "match/entrance_cut.h"

namespace grapplore {

/// `_Camera` rides with the player's side, `_camera2` with the opponents'.
class ThirdCutManager : public EntranceCut {
  GP_COMPONENT(ThirdCutManager)

 public:
  ObjRef _camera2;

  static inline gp::Ref<ThirdCutManager> t_Instance;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void Start() override;

  // The run-in stages each side its own way (the tags the trigger volumes look for, the camera
  // to ride on, the camera switched), so these stand in for EntranceCut's.
  void YouEntry();
  void EnemyEntry();
  void CameraMovementManagerPlayer();
  void CameraMovementManagerEnemy();
  void WaitingforCall();
  void WaitForPlay();

  /// "player" while the player's side runs, "opponents" once they do.
  std::string Stage() const { return opponentsRunning_ ? "opponents" : "player"; }

 protected:
  /// The player's side's poses.
  const EntrancePoses& Poses() const override;

 private:
  void EnableAnimators(bool on);
  bool opponentsRunning_ = false;
};

}  // namespace grapplore

#pragma once
// The run-in entrance: the wrestlers run in along the aisle through trigger volumes, with one
// camera riding with the player's wrestler and one with the first opponent.
#include "match/entrance_cut.h"

namespace grapplore {

/// `_Camera` rides with the player's side, `_camera2` with the opponents'. The wrestlers are
/// staged as in the other entrances, with tags for the trigger volumes and a camera to ride on.
class ThirdCutManager : public EntranceCut {
  GP_COMPONENT(ThirdCutManager)

 public:
  ObjRef _camera2;

  static inline gp::Ref<ThirdCutManager> t_Instance;

  static void Reflect(gp::ClassInfo& c);
  void Awake() override;
  void Start() override;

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

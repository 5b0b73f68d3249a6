#pragma once
// What the entrances share: the wrestler models on their marks, the camera stepping through its
// poses on tweens, and the two fades that lead to the hand-over.
#include <array>
#include <string>

#include "common/types.h"
#include "platform/engine/math.h"

namespace gp {
class TweenFieldOfView;
class TweenPosition;
class TweenRotation;
}  // namespace gp

namespace grapplore {

/// What of a camera pose is held from its first moment instead of being reached from the last
/// pose (the field of view is always reached).
enum class Held { Nothing, Turn, TurnAndPlace };

/// One camera pose of an entrance: local position, Euler angles in degrees, field of view.
struct EntrancePose {
  gp::Vec3 position;
  gp::Vec3 rotation;
  float fieldOfView;
  Held held = Held::Nothing;
};
using EntrancePoses = std::array<EntrancePose, 6>;

/// Who an entrance stages, read from the roster keys the scenario setup wrote: every scenario
/// but the single match walks in as a team, the partner ("S_Player") beside the player and a
/// second opponent, one against two included.
struct EntranceCast {
  int player = 0;
  int partner = -1;  // -1: none
  std::string opponent;
  std::string secondOpponent;  // empty: none
  static EntranceCast FromStore(gp::Store& s);
};

/// Shows the model at `index` of `models` at `mark`'s pose; null (with a warning) when the index
/// is outside the list.
gp::GameObject* ShowModelAt(const ObjList& models, int index, gp::GameObject* mark);
/// The same for the model whose object name is `name`.
gp::GameObject* ShowModelNamed(const ObjList& models, const std::string& name,
                               gp::GameObject* mark);
void HideAll(const ObjList& models);

class EntranceCut : public gp::Component {
 public:
  ObjList Enemy;
  ObjList Player;
  ObjRef EP1, EP2, PP1, PP2;
  ObjRef fade;
  ObjRef _Camera;
  gp::Vec3 lastToPos{0.f};
  gp::Vec3 lastToRot{0.f};
  float lastFOV = 0.f;
  int counter = -1;
  int count = 0;
  gp::Ref<gp::TweenRotation> rot;
  gp::Ref<gp::TweenPosition> pos;
  gp::Ref<gp::TweenFieldOfView> fov;

  void YouEntry();
  void EnemyEntry();
  void CameraMovementManager();
  void Fade();
  void Wait();

 protected:
  /// Seconds each camera move of `CameraMovementManager` takes.
  static constexpr float kMoveSeconds = 2.f;
  /// The poses `CameraMovementManager` steps `_Camera` through.
  virtual const EntrancePoses& Poses() const = 0;
  /// The camera's current tween targets become the last pose; the pose index starts again.
  void TakeCameraTargets(gp::GameObject* camera);
  /// Tweens `camera` to the next of `poses` over `seconds`; past the last one it stays.
  void MoveCamera(gp::GameObject* camera, const EntrancePoses& poses, float seconds);

  template <class C>
  static void ReflectFields(gp::ClassInfo& c) {
    c.Field("counter", &C::counter)
        .Field("count", &C::count)
        .Field("lastToPos", &C::lastToPos)
        .Field("lastToRot", &C::lastToRot)
        .Field("lastFOV", &C::lastFOV);
  }
  template <class C>
  static void ReflectShared(gp::ClassInfo& c) {
    c.Method("YouEntry", &C::YouEntry)
        .Method("EnemyEntry", &C::EnemyEntry)
        .Method("CameraMovementManager", &C::CameraMovementManager)
        .Method("Fade", &C::Fade)
        .Method("Wait", &C::Wait)
        .Method("WaitingForOn", &C::WaitingForOn)
        .Method("WaitForPlay", &C::WaitForPlay);
    ReflectFields<C>(c);
  }
};

}  // namespace grapplore

#pragma once
// The match camera rig: the rig follows the fight, turning as the player's fighter turns so the
// stick keeps pointing the way the screen shows; combos, weapon attacks and re-entries get their
// own framing. Hits shake the camera, and the holder eases back to rest once the shake is over.
// Last in every frame, whoever placed the camera, the lens is kept out of the ring's posts and
// ropes and every solid collider, and in front of whatever would hide a wrestler from it; once
// a knock-out's winner stands over the loser, the shot pulls back.
#include <optional>
#include <vector>

#include "common/types.h"

namespace gp {
class BoxCollider;
}  // namespace gp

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
  /// How near the lens may come to a post, a rope or a solid in front of a wrestler, m.
  float Clearance = 0.3f;
  /// How far from the ring's middle, across the floor, the lens may stand: the crowd's stands
  /// rise beyond.
  float MaxReach = 7.f;
  /// The round end's pull back, from the winner's contact with the loser: this far back along
  /// the view and this far up, over this many seconds of game time.
  float PullBack = 2.4f, PullUp = 0.8f, PullSeconds = 2.f;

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
  /// The round end's pull back as it stands now, added to where the camera was put.
  gp::Vec3 PullBackOffset(const gp::Transform& camera);
  struct Lens {
    gp::Vec3 position{0.f};
    float swing = 0.f;  // degrees round the fighters, about the vertical
  };
  /// Where the lens goes to stand clear when it is wanted at `wanted`.
  Lens ClearLens(const gp::Vec3& wanted);
  /// How many of the chests something solid hides from the lens at `lens`; more than all of
  /// them when the lens stands in or against a solid.
  int Hidden(const gp::Vec3& lens, const std::vector<gp::Vec3>& chests);
  /// Whether something solid hides `to` from the lens at `lens`.
  bool Blocked(const gp::Vec3& lens, const gp::Vec3& to);
  /// The points of the wrestlers in the ring the lens must see.
  std::vector<gp::Vec3> Chests() const;
  void FindRingDressing();
  /// The scene's solid box colliders (not the wrestlers' own), found again when the scene's
  /// components change; and where those standing still are this frame.
  void FindSolids();
  void PlaceSolids();

  std::string mode_ = "off";
  gp::Vec3 shakeOffset_{0.f};     // the offset now applied to GameCamera
  gp::Vec3 restPosition_{0.f};    // where GameCamera sits without the offset
  gp::Vec3 shakenPosition_{0.f};  // GameCamera's local position as the rig last left it
  float pull_ = 1.f;              // the share of the way out to the wanted lens it stands at
  float rise_ = 0.f;              // and how far over it, m
  float swing_ = 0.f;             // and how far round the fighters, degrees
  gp::Quat restRotation_{1.f, 0.f, 0.f, 0.f}, turnedRotation_{1.f, 0.f, 0.f, 0.f};
  double contactAt_ = -1.0;  // game time of the round end's contact, or -1
  // The ring's posts and the mat's top, read from what the window draws.
  std::vector<ObjRef> posts_;
  float matTop_ = 0.f;
  gp::Vec3 ringMiddle_{0.f};
  bool ringFound_ = false;
  struct SolidBox {
    gp::Vec3 centre{0.f};
    glm::mat3 toLocal{1.f};  // world to the box's own axes
    gp::Vec3 half{0.f};
    // With square axes: how far the box reaches from its centre along each world axis, and how
    // much farther per unit of margin round it; a sight line or a lens beyond that misses it.
    bool bounded = false;
    gp::Vec3 reach{0.f};
    gp::Vec3 spread{0.f};
  };
  std::vector<gp::Ref<gp::BoxCollider>> solids_;
  // Each solid's box as last placed, and what it was placed from: most stand still all match.
  struct PlacedBox {
    std::uint64_t stamp = 0;
    gp::Vec3 size{0.f}, center{0.f};
    bool valid = false;
    SolidBox box;
  };
  std::vector<PlacedBox> placed_;
  std::size_t componentsSeen_ = 0;
  std::vector<SolidBox> boxes_;
  struct PostPlace {
    gp::Vec3 foot{0.f};
    std::optional<gp::Vec3> rope;  // the next post's foot, where the ropes run to
  };
  std::vector<PostPlace> postPlaces_;
};

}  // namespace grapplore

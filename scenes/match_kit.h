#pragma once
// The match's assemblies, built from the kit's shapes: a wrestler's four bodies, the ring and
// its round-end stages, the effect registry, the camera rig, the HUD and the touch controls.
#include <span>
#include <string>
#include <vector>

#include "common/types.h"
#include "scenes/kit.h"

namespace gp {
class Camera;
class TweenPosition;
class TweenRotation;
}  // namespace gp

namespace grapplore {

class AIControlInput;
class AudioControl;
class CameraRig;
class FKManage;
class HitReaction;
class HitStop;
class KnockOutBanner;
class IKControl;
class InsideManager;
class LeftAndroidController;
class OnComboEnemy;
class User_StateModifier;
class User_Stats;
class VFXManager;

namespace kit {

// ---- a wrestler's four bodies

/// What a fighter body carries. The shape and the names are always the same; a test may give
/// its own controller, turn parts off, or start them disabled.
struct FighterOptions {
  ControllerPtr controller{};  // null: the game's "fighter_single"
  bool rootMotion = true;
  bool stats = true, hitReaction = true, stateModifier = true, ik = true, collider = true;
  bool staminaDrain = true;  // User_Stats.SetStamina
  /// The opponent side's AI starts disabled: the match manager switches it on at the bell.
  bool aiEnabled = false;
  gp::GameObject* cameraRig = nullptr;  // User_Stats.UserCam
  ClipList hitSounds{}, blockSounds{};
  gp::AudioClipPtr hardHit{};
  gp::AudioClipPtr painCry{};  // the combo actor's cry after a throw lands
  /// The fighter's own sounds, played by its clips: the swing of a punch and of a kick, the
  /// grunt of getting up, the three cries. A kind without its clips stays silent.
  gp::AudioClipPtr swish{}, swash{}, getUp{};
  gp::AudioClipPtr pains[3] = {};
  /// Where the hit points sit on the body: left hand, right hand, left leg, right leg.
  Vec3 limbs[4] = {
      {-0.25f, 1.4f, 0.45f}, {0.25f, 1.4f, 0.45f}, {-0.15f, 0.6f, 0.5f}, {0.15f, 0.6f, 0.5f}};
};

struct WrestlerLayout {
  std::string name{};  // every body has it
  bool playerSide = true;
  /// The parents of the fighter, the combo actor, the standby copy and the marker.
  gp::GameObject* groups[4] = {nullptr, nullptr, nullptr, nullptr};
  Vec3 fighterAt{}, standbyAt{}, actorAt{};
  float fighterYaw = 0.f, standbyYaw = 0.f;
  /// Which bodies start active (the roster activates the chosen ones).
  bool active[4] = {false, false, false, false};
  ControllerPtr actorController{}, standbyController{};  // null: "actor_idle", "standby_idle"
};

struct Wrestler {
  gp::GameObject* fighter = nullptr;
  gp::GameObject* actor = nullptr;
  gp::GameObject* standby = nullptr;
  gp::GameObject* marker = nullptr;

  gp::Animator* animator = nullptr;
  User_Stats* stats = nullptr;
  HitReaction* hits = nullptr;
  User_StateModifier* modifier = nullptr;
  IKControl* ik = nullptr;
  AIControlInput* ai = nullptr;  // opponent side only
  AudioControl* sounds = nullptr;
  gp::GameObject* cineTracker = nullptr;
  gp::GameObject* cameraTracker = nullptr;
  gp::GameObject *leftHand = nullptr, *rightHand = nullptr;
  gp::GameObject *leftLeg = nullptr, *rightLeg = nullptr;
  OnComboEnemy* comboSide = nullptr;
  gp::GameObject* comboVFXPoint = nullptr;
};

/// Tagged "Player" or "Enemy" by side: the fighter with its stats, hit reaction, state
/// modifier, IK, capsule, puppet, hand and leg hit points and camera trackers (AI on the
/// opponent side); the combo actor with its OnComboEnemy and VFX point; the standby copy; the
/// marker with its arrow.
Wrestler BuildWrestler(Kit& kit, const WrestlerLayout& layout, const FighterOptions& fighter);

// ---- the stage

struct RingLayout {
  float matHeight = 0.3f;
  Vec3 corners[4] = {{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}};
  /// The "Inside" volume is the band along the ropes, where a throw has no room: this wide
  /// inwards from the ring's edge (the corner posts), this high above the mat.
  float ropeBandWidth = 1.2f;
  float ropeBandHeight = 2.f;
  int fans = 6;
  ControllerPtr shakeController{}, crowdController{};  // null: "ring_shake", "crowd"
};

struct RingParts {
  gp::GameObject* ring = nullptr;  // the mat's parent, shaken by its animator
  gp::GameObject* mat = nullptr;
  gp::GameObject* ropes = nullptr;  // the posts' parent, shaken too
  gp::GameObject* inside = nullptr;
  InsideManager* insideManager = nullptr;
  gp::GameObject* crowd = nullptr;
};

/// Under `arena`: "Ring" with its "Mat", "Ropes" with the posts, the "Inside" trigger volume (four
/// boxes, one along each side of ropes) and the "Crowd" of fans.
RingParts BuildRing(Kit& kit, gp::GameObject* arena, const RingLayout& layout);

/// How the arena round the ring is laid out, in metres from the ring's centre (the ring's mat is
/// `ringHalf` from its centre to each side).
struct ArenaLayout {
  float matHeight = 0.3f;
  float ringHalf = 4.f;
  /// The barricade's distance from the centre; the stands rise behind it.
  float barricade = 6.2f;
  int tiers = 4;
  /// The two aisles run along z from the ring's sides (the player's at -z, the opponents' at +z)
  /// to a curtain this far from the centre; this wide, their top at the mat's height.
  float aisleEnd = 19.5f;
  float aisleWidth = 2.6f;
};

/// Under `parent`: the scenery round a ring: the barricade, the stands with the crowd on them,
/// the two aisles from their curtains to the ring, the truss over the ring and the aisles with
/// its lamps. Each piece's drawing box is what it fills. Only the barricade takes part in the
/// physics: its pieces are walls where they are drawn, and with the aisles' mouths closed it
/// keeps the fighters between the ring and the crowd.
void BuildArena(Kit& kit, gp::GameObject* parent, const ArenaLayout& layout);

/// Under `parent`, a "ShowRing": a ring that is only drawn (the mat and the four posts with their
/// ropes), for the views before the fight, where the playable ring is not up yet.
gp::GameObject* BuildShowRing(Kit& kit, gp::GameObject* parent, float matHeight);

/// Round-end stages "Stage<i>" under `parent`, each with a "LoserSpot" (facing back) and a
/// "WinnerSpot" `spotOffset` in front of and behind its centre.
std::vector<gp::GameObject*> BuildRoundEndStages(Kit& kit, gp::GameObject* parent,
                                                 std::span<const Vec3> at, float spotOffset = 1.2f);

struct EffectParts {
  VFXManager* registry = nullptr;
  HitStop* hitStop = nullptr;  // the heavy impacts' stop, beside the effects
  gp::GameObject *punch = nullptr, *kick = nullptr, *combo = nullptr, *playerChange = nullptr;
  gp::GameObject* chairAttack = nullptr;
  gp::GameObject* impacts[3] = {nullptr, nullptr, nullptr};  // combo1_VFX .. combo3_VFX
};

/// The effect registry on `object` with one particle effect per slot under it.
EffectParts BuildEffects(Kit& kit, gp::GameObject* object);

struct CameraLayout {
  Vec3 storeAt{};
  float fieldOfView = 45.f;
  ControllerPtr pivotController{};  // null: "camera_pivot"
  /// The fight camera's pose, "MainCamHolder".
  Vec3 holderAt{}, holderEuler{};
  /// How "StartUpRot", "GameRot", "Combo1Rot" and "Combo2Rot" are turned: the poses the match
  /// manager eases the camera store towards.
  Vec3 poses[4] = {};
  /// The camera hangs on the fight pose holder instead of the zoom pivot, so the store's easing
  /// leaves it where the match manager puts it.
  bool cameraOnHolder = false;
};

struct CameraParts {
  CameraRig* rig = nullptr;
  gp::GameObject* store = nullptr;  // eases between the match's poses
  gp::GameObject* pivot = nullptr;  // the combo zoom
  gp::GameObject* camera = nullptr;
  gp::Camera* lens = nullptr;
  gp::TweenPosition* closeUpPosition = nullptr;
  gp::TweenRotation* closeUpRotation = nullptr;
  gp::GameObject* holder = nullptr;
  gp::GameObject *startUpRot = nullptr, *gameRot = nullptr;
  gp::GameObject *combo1Rot = nullptr, *combo2Rot = nullptr;
};

/// `rigObject` gets the rig; under it the camera store holds the zoom pivot, which holds the
/// tagged "MainCamera" with its close-up tweens, and "CameraPoses" holds the fight pose holder
/// and the match manager's poses.
CameraParts BuildCameraRig(Kit& kit, gp::GameObject* rigObject, const CameraLayout& layout);

/// Hands the match manager the rig, the camera store and the poses.
void ConnectMatchCamera(FKManage& manager, const CameraParts& camera);

// ---- the match HUD

struct MatchScreenParts {
  gp::GameObject* game = nullptr;  // "GameScreen": hidden by the opening shots and the round end
  gp::GameObject* end = nullptr;   // "EndScreen": shown when a fighter is down
  KnockOutBanner* knockOut = nullptr;  // "K.O.!" at the knock-out
  gp::Text* timer = nullptr;
  gp::Slider *healthBar = nullptr, *staminaBar = nullptr;
  gp::Slider *enemyHealthBar = nullptr, *enemyStaminaBar = nullptr;
  gp::Image *playerHealth = nullptr, *playerTrail = nullptr;
  gp::Image *enemyHealth = nullptr, *enemyTrail = nullptr;
  gp::Text *plate1 = nullptr, *plate2 = nullptr;    // spaced, upper case, the AI marked
  gp::Text *plain1 = nullptr, *plain2 = nullptr;    // upper case
  gp::Text *banner1 = nullptr, *banner2 = nullptr;  // as given
};

/// Under `hud`: the game screen with the bars, the health fills and their trails, the clock and
/// the name texts, and the hidden end screen, each handed to the match manager.
MatchScreenParts BuildMatchScreens(Kit& kit, gp::GameObject* hud, FKManage& manager);

struct TouchControlParts {
  gp::GameObject* root = nullptr;         // "Controls", hidden until a scheme is picked
  gp::GameObject* placeholder = nullptr;  // shown while the controls are hidden
  gp::GameObject* keyboardHelp = nullptr;
  LeftAndroidController* stick = nullptr;
  gp::GameObject *punch = nullptr, *kick = nullptr, *block = nullptr, *dodge = nullptr;
};

/// Under `hud`: the touch controls (the joystick on the left half, the punch, kick, block and
/// dodge buttons on the right) and the keyboard help, handed to the match manager. The punch and
/// the kick play a press highlight with `pressController` (null: "button_press").
TouchControlParts BuildTouchControls(Kit& kit, gp::GameObject* hud, FKManage& manager,
                                     ControllerPtr pressController = nullptr);

}  // namespace kit
}  // namespace grapplore

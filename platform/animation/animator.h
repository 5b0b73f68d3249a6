#pragma once
// Plays an AnimatorController on its object: parameters, state and clip information, events into
// the object's components, curves into float parameters, root motion into the transform, and the
// inverse-kinematics pass. The AnimationSystem advances every enabled animator once a frame.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/animation/controller.h"
#include "platform/engine/engine.h"

namespace gp {

class AnimationSystem;

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

enum class AnimatorUpdateMode {
  Normal,        // game time: follows the time scale, holds still at 0
  UnscaledTime,  // real time: menus and panels that animate while the game is paused
};

/// One state as seen from game code.
struct AnimatorStateInfo {
  std::string shortName;  // empty when there is no such state (no controller, no transition)
  /// Seconds played divided by the clip length; keeps growing past 1 (2.35 is 35% into the
  /// third pass of a loop, or a finished one-shot 1.35 lengths after it started).
  float normalizedTime = 0.f;
  float length = 0.f;  // seconds
  float speed = 0.f;   // the state's own speed (with its multiplier parameter)
  bool loop = false;

  bool IsName(std::string_view name) const { return !shortName.empty() && shortName == name; }
};

struct AnimatorClipInfo {
  std::string clipName;
  float length = 0.f;
  float frameRate = 0.f;
  float weight = 0.f;  // the blend weight; the clips reported at once sum to 1
};

class Animator : public Component {
  GP_COMPONENT(Animator)

 public:
  Animator();
  /// A copy plays the same controller from its default state with default parameters.
  Animator(const Animator& other);
  ~Animator() override;

  /// Exposes SetTrigger, ResetTrigger and Rebind by name (events and the automation driver), and
  /// dumps controller, state, normalizedTime and speed.
  static void Reflect(ClassInfo& c);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- controller
  /// Restarts from the controller's default state with its default parameter values (also when
  /// it is the controller already playing). Null stops the animator.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  void SetController(std::nullptr_t) { SetController(std::shared_ptr<const AnimatorController>()); }
  /// By name, from the engine's AnimationLibrary. An unknown name logs an error and keeps the
  /// current controller; returns whether it swapped.
  bool SetController(std::string_view name);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
  /// The controller's name, or "" without one.
  const std::string& controllerName() const;
  /// Back to the default state and the default parameter values.
  void Rebind();

  // ---- parameters (unknown names and wrong kinds warn once per name and change nothing)
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  /// Bools and triggers.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  /// A trigger stays set until a transition that tests it fires, ResetTrigger, or a restart.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // ---- playback
  float speed() const { return speed_; }
  /// Playback speed multiplier; 0 freezes. Negative or non-finite values read as 0.
  void SetSpeed(float s);
  bool applyRootMotion() const { return applyRootMotion_; }
  void SetApplyRootMotion(bool on) { applyRootMotion_ = on; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }

  /// Jumps to `state` at once, cancelling any transition. Unknown states warn and do nothing.
  void Play(std::string_view state, float normalizedTime = 0.f);
  /// Blends into `state` over `duration` seconds (a jump when 0).
  void CrossFade(std::string_view state, float duration, float normalizedTime = 0.f);
  bool HasState(std::string_view state) const;

  // ---- what is playing (layer 0 is the only layer)
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  /// The state being blended in; empty outside a transition.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  /// The current state's clip, plus the next state's during a transition.
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
  bool IsInTransition(int layer) const;

  // ---- inverse kinematics, recorded for the renderer and for tests
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  float GetIKRotationWeight(AvatarIKGoal goal) const;
  void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
  Vec3 GetIKPosition(AvatarIKGoal goal) const;
  void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
  Quat GetIKRotation(AvatarIKGoal goal) const;
  void SetLookAtWeight(float weight);
  float GetLookAtWeight() const { return lookAtWeight_; }
  void SetLookAtPosition(const Vec3& position) { lookAtPosition_ = position; }
  Vec3 GetLookAtPosition() const { return lookAtPosition_; }

 private:
  /// The index of `state`, or -1 with a warning (once per name) when there is none.
  int ResolveState(std::string_view state, const char* operation);
  friend class AnimationSystem;

  struct ParamValue {
    float f = 0.f;
    int i = 0;
    bool b = false;
  };
  // One state playing: its index and the seconds it has played.
  struct Cursor {
    int state = -1;
    double time = 0.0;
    bool fresh = true;  // nothing played yet: an event at exactly `time` still fires
  };
  struct PendingEvent {
    const AnimationEvent* event;
  };
  struct IKGoal {
    float positionWeight = 0.f;
    float rotationWeight = 0.f;
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
  };

  /// One frame of `dt` seconds; called by the AnimationSystem.
  void Advance(float dt);
  void SetTriggerByName(const std::string& name) { SetTrigger(name); }
  void ResetTriggerByName(const std::string& name) { ResetTrigger(name); }
  void ResetPlayback();
  void EvaluateTransitions();
  bool TransitionHolds(const AnimatorTransition& t) const;
  void StartTransition(const AnimatorTransition& t);
  void BeginBlend(int state, float duration, float normalizedTime);
  /// Seconds of clip played this frame by `c` for an animator step of `step`.
  double StateStep(const Cursor& c, float step) const;
  void CollectEvents(const Cursor& c, double from, double to);
  void EvaluateCurves();
  Vec3 StateVelocity(int state) const;
  double ClipTime(const Cursor& c) const;
  AnimatorStateInfo Info(const Cursor& c) const;
  float BlendWeight() const;
  void DispatchEvents();
  void RunIKPass();

  /// Index of `name` if it is one of `kinds`; otherwise warns once and returns -1.
  int Resolve(std::string_view name, std::initializer_list<ParameterKind> kinds,
              std::string_view use) const;
  bool CheckLayer(int layer) const;
  void WarnOnce(const std::string& key, const std::string& message) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<ParamValue> params_;
  Cursor current_;
  Cursor next_;
  bool inTransition_ = false;
  float blendElapsed_ = 0.f;
  float blendDuration_ = 0.f;
  float speed_ = 1.f;
  bool applyRootMotion_ = true;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  // Bumped by every restart (swap, Play, Rebind...), so a frame in progress can tell that an
  // event handler replaced what was playing.
  std::uint64_t epoch_ = 0;
  std::uint64_t serial_ = 0;  // creation order, for the system's pass
  Vec3 pendingMotion_{0.f};   // local metres gathered this frame
  std::vector<PendingEvent> pendingEvents_;

  std::array<IKGoal, 4> ik_{};
  float lookAtWeight_ = 0.f;
  Vec3 lookAtPosition_{0.f};

  mutable std::unordered_set<std::string> warned_;
  AnimationSystem* system_ = nullptr;  // while registered
  std::int64_t joinedFrame_ = -1;      // enabled during this frame: first plays on the next
};

}  // namespace gp

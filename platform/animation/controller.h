#pragma once
// An animation controller: the parameters, states, clips and transitions of one animated object.
// Controllers are loaded from JSON (see docs/animation-assets.md), validated once, and then shared
// read-only by every animator that plays them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/bounded_input.h"
#include "platform/engine/math.h"
#include "platform/engine/reflect.h"

namespace gp {

enum class ParameterKind { Float, Int, Bool, Trigger };
std::string_view ToString(ParameterKind kind);

struct AnimatorParameter {
  std::string name;
  ParameterKind kind = ParameterKind::Float;
  float defaultFloat = 0.f;
  int defaultInt = 0;
  bool defaultBool = false;  // bools and triggers
};

enum class ConditionOp { If, IfNot, Greater, Less, Equals, NotEquals };
std::string_view ToString(ConditionOp op);

struct TransitionCondition {
  int parameter = -1;  // index into AnimatorController::parameters
  ConditionOp op = ConditionOp::If;
  float threshold = 0.f;  // greater / less
  int intThreshold = 0;   // equals / notEquals
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // source state index, or kAnyState
  int to = -1;
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0.f;              // normalized time of the source state
  float duration = 0.f;              // seconds of blend
  float offset = 0.f;                // normalized start time in the target
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimationClip {
  std::string name;
  float length = 1.f;  // seconds, > 0
  float frameRate = 30.f;
  bool loop = false;
};

struct CurveKey {
  float time = 0.f;  // clip seconds
  float value = 0.f;
};

/// A float parameter driven by the clip while its state plays.
struct ParameterCurve {
  int parameter = -1;
  std::vector<CurveKey> keys;  // sorted by time, at least one
  /// Linear between keys, held flat before the first and after the last.
  float Evaluate(float clipTime) const;
};

struct AnimationEvent {
  float time = 0.f;  // clip seconds
  std::string method;
  Arg argument;
};

struct BlendPoint {
  Vec2 at{0.f};
  Vec3 velocity{0.f};
};

struct RootMotion {
  enum class Kind { None, Fixed, Blend2D };
  Kind kind = Kind::None;
  Vec3 velocity{0.f};  // Fixed: local metres per second
  int parameterX = -1, parameterY = -1;
  std::vector<BlendPoint> points;
  /// Local velocity for the blend inputs (x, y); inverse-distance weighted for Blend2D.
  Vec3 Velocity(float x, float y) const;
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1.f;
  int speedParameter = -1;  // float parameter multiplying the speed, or -1
  RootMotion rootMotion;
  std::vector<ParameterCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time
  std::vector<AnimatorTransition> transitions;
};

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameIndex = std::unordered_map<std::string, int, StringHash, std::equal_to<>>;

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;
  int defaultState = 0;
  bool ikPass = true;
  /// Parameters that some state drives with a curve; they read 0 in states without one.
  std::vector<int> curveParameters;

  int FindParameter(std::string_view n) const;
  int FindState(std::string_view n) const;
  /// Builds the name indexes and `curveParameters`; the loader calls it once.
  void Index();

 private:
  NameIndex parameterIndex_;
  NameIndex stateIndex_;
};

/// A problem found while loading an asset: the file, where in it, and what is wrong.
struct AssetError {
  std::string file;
  std::string where;  // e.g. `state "Punch": event 2`, empty for the whole file
  std::string message;
  /// `file: where: message`.
  std::string text() const;
};

/// Validates `root` as a controller. Returns null (and appends to `errors`) when anything is wrong;
/// every problem found is reported, not just the first.
std::shared_ptr<const AnimatorController> ParseController(const nlohmann::json& root,
                                                          std::string_view source,
                                                          std::vector<AssetError>& errors);
/// Far above any hand-made controller: a file larger or deeper is a mistake, not content.
inline constexpr InputLimits kControllerLimits{8u << 20, 64};

/// The same from JSON text; a syntax error is reported with its position, text past
/// kControllerLimits is refused unparsed.
std::shared_ptr<const AnimatorController> ParseControllerText(std::string_view text,
                                                              std::string_view source,
                                                              std::vector<AssetError>& errors);

}  // namespace gp

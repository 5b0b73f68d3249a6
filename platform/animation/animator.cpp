/*
 * Plays one controller's state machine on a game object. A cursor holds the current state and its
 * time, a second one the state being blended in, and params_ holds the values that transitions,
 * speeds and root motion read. Once a frame Advance picks a transition, moves the cursors while
 * gathering events, settles a finished blend, sends the events, evaluates the curves, moves the
 * object and runs the IK pass. Play, CrossFade and resets raise epoch_, which makes an event
 * dispatch under way drop what is left.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/animation/animation_library.h"
#include "platform/animation/animation_system.h"
#include "platform/engine/guard.h"
#include "platform/engine/log.h"

namespace gp {

namespace {
// Creation order for the animation pass; the engine runs on one thread.
std::uint64_t nextSerial = 1;

// A clip much shorter than a frame would otherwise flood its object with events.
constexpr int kMaxPassesPerFrame = 8;

// Gives the goal's slot in ik_, or -1 for a value outside the four slots; setters then do nothing
// and getters return zero or the identity rotation.
int GoalIndex(AvatarIKGoal goal) {
  const int i = static_cast<int>(goal);
  return i >= 0 && i < 4 ? i : -1;
}

// Clamping alone would not do for a NaN, so a value that is not finite becomes 0.
float SanitizeWeight(float w) {
  return std::isfinite(w) ? Clamp01(w) : 0.f;
}
}  // namespace

Animator::Animator() : serial_(nextSerial++) {}

// Copies the settings but not the playback: the copy starts in the default state with default
// parameters, and it is not registered until its own OnEnable.
Animator::Animator(const Animator& other)
    : Component(other),
      controller_(other.controller_),
      speed_(other.speed_),
      applyRootMotion_(other.applyRootMotion_),
      updateMode_(other.updateMode_),
      ik_(other.ik_),
      lookAtWeight_(other.lookAtWeight_),
      lookAtPosition_(other.lookAtPosition_) {
  // A serial of its own is required, since the animation system sorts by it and treats it as the
  // creation order.
  serial_ = nextSerial++;
  ResetPlayback();
}

Animator::~Animator() {
  // Covers an animator destroyed while still registered, which would leave a dangling pointer in
  // the system's list.
  if (system_) system_->Unregister(this);
}

void Animator::Reflect(ClassInfo& c) {
  c.Method("SetTrigger", &Animator::SetTriggerByName)
      .Method("ResetTrigger", &Animator::ResetTriggerByName)
      .Method("Rebind", &Animator::Rebind)
      .Computed<Animator>("controller", [](const Animator& a) { return a.controllerName(); })
      .Computed<Animator>(
          "state", [](const Animator& a) { return a.GetCurrentAnimatorStateInfo(0).shortName; })
      .Computed<Animator>(
          "normalizedTime",
          [](const Animator& a) { return a.GetCurrentAnimatorStateInfo(0).normalizedTime; })
      .Computed<Animator>("speed", [](const Animator& a) { return a.speed(); });
}

void Animator::OnEnable() {
  system_ = &engine().GetSystem<AnimationSystem>();
  // The system compares this with the current frame and leaves the animator out until the next
  // one.
  joinedFrame_ = engine().Time().frameCount();
  system_->Register(this);
}

void Animator::OnDisable() {
  if (system_) system_->Unregister(this);
  // Cleared so that a second call does nothing; OnDestroy comes through here as well.
  system_ = nullptr;
}

void Animator::OnDestroy() {
  OnDisable();
}

// ---------------------------------------------------------------- controller

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // Null is accepted and leaves the animator idle. Parameter values do not carry over: they are
  // rebuilt from the new controller's defaults.
  controller_ = std::move(controller);
  ResetPlayback();
}

bool Animator::SetController(std::string_view name) {
  const AnimationLibrary* library = engine().FindSystem<AnimationLibrary>();
  auto found = library ? library->Find(name) : nullptr;
  // An unknown name changes nothing, and the old controller goes on playing.
  if (!found) {
    spdlog::error("Animator on '{}': no animation controller named '{}'", gameObject().Path(),
                  name);
    return false;
  }
  SetController(std::move(found));
  return true;
}

const std::string& Animator::controllerName() const {
  // Static, so the returned reference stays valid when there is no controller.
  static const std::string kNone;
  return controller_ ? controller_->name : kNone;
}

void Animator::Rebind() {
  ResetPlayback();
}

void Animator::ResetPlayback() {
  // Raised even without a controller, so that a running dispatch stops sending events of the old
  // playback.
  ++epoch_;
  inTransition_ = false;
  blendElapsed_ = blendDuration_ = 0.f;
  next_ = {};
  params_.clear();
  if (!controller_) {
    current_ = {};
    return;
  }
  // Slots follow the controller's parameter order, which lets an index from FindParameter address
  // both lists.
  params_.resize(controller_->parameters.size());
  for (std::size_t i = 0; i < params_.size(); ++i) {
    const AnimatorParameter& p = controller_->parameters[i];
    params_[i].f = p.defaultFloat;
    params_[i].i = p.defaultInt;
    params_[i].b = p.defaultBool;
  }
  // The last value marks the state as just entered, so an event at time 0 still fires.
  current_ = Cursor{controller_->defaultState, 0.0, true};
  // Curve-driven parameters get their entry values now, so a read before the first Advance does
  // not see the defaults.
  EvaluateCurves();
}

// ---------------------------------------------------------------- parameters

void Animator::WarnOnce(const std::string& key, const std::string& message) const {
  // The key decides what counts as the same problem; a call repeated each frame logs one line per
  // animator.
  if (warned_.insert(key).second)
    spdlog::warn("Animator on '{}': {}", gameObject().Path(), message);
}

// Turns a name into an index into params_, or -1 after a warning when there is no controller, no
// such parameter or the wrong kind. Callers treat -1 as "do nothing" or return a zero value.
int Animator::Resolve(std::string_view name, std::initializer_list<ParameterKind> kinds,
                      std::string_view use) const {
  if (!controller_) {
    WarnOnce("none:" + std::string(name),
             "no controller, so parameter '" + std::string(name) + "' does nothing");
    return -1;
  }
  const int i = controller_->FindParameter(name);
  if (i < 0) {
    WarnOnce("unknown:" + std::string(name),
             "controller '" + controller_->name + "' has no parameter '" + std::string(name) + "'");
    return -1;
  }
  const ParameterKind kind = controller_->parameters[static_cast<std::size_t>(i)].kind;
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
    const std::string article = kind == ParameterKind::Int ? "an " : "a ";
    WarnOnce("kind:" + std::string(name), "parameter '" + std::string(name) + "' is " + article +
                                              std::string(ToString(kind)) + ", not " +
                                              std::string(use));
    return -1;
  }
  return i;
}

void Animator::SetFloat(std::string_view name, float value) {
  const int i = Resolve(name, {ParameterKind::Float}, "a float");
  if (i < 0) return;
  // A NaN would make later comparisons in transitions fail and could spread into the object's
  // position, so the old value is kept.
  if (!std::isfinite(value)) {
    WarnOnce("nan:" + std::string(name),
             "parameter '" + std::string(name) + "' refused a value that is not a finite number");
    return;
  }
  const auto& curved = controller_->curveParameters;
  // The binary search relies on curveParameters being sorted. The write still goes through and
  // lasts until the next EvaluateCurves.
  if (std::binary_search(curved.begin(), curved.end(), i))
    WarnOnce(
        "curve:" + std::string(name),
        "parameter '" + std::string(name) + "' is driven by curves and is overwritten each frame");
  params_[static_cast<std::size_t>(i)].f = value;
}

float Animator::GetFloat(std::string_view name) const {
  const int i = Resolve(name, {ParameterKind::Float}, "a float");
  return i < 0 ? 0.f : params_[static_cast<std::size_t>(i)].f;
}

void Animator::SetInteger(std::string_view name, int value) {
  const int i = Resolve(name, {ParameterKind::Int}, "an int");
  if (i >= 0) params_[static_cast<std::size_t>(i)].i = value;
}

int Animator::GetInteger(std::string_view name) const {
  const int i = Resolve(name, {ParameterKind::Int}, "an int");
  return i < 0 ? 0 : params_[static_cast<std::size_t>(i)].i;
}

void Animator::SetBool(std::string_view name, bool value) {
  // Triggers share the bool slot, so they can be set and read as bools too.
  const int i = Resolve(name, {ParameterKind::Bool, ParameterKind::Trigger}, "a bool");
  if (i >= 0) params_[static_cast<std::size_t>(i)].b = value;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = Resolve(name, {ParameterKind::Bool, ParameterKind::Trigger}, "a bool");
  return i >= 0 && params_[static_cast<std::size_t>(i)].b;
}

void Animator::SetTrigger(std::string_view name) {
  const int i = Resolve(name, {ParameterKind::Trigger}, "a trigger");
  // Stays set until a transition that tests it starts or ResetTrigger clears it, so a trigger set
  // too early is remembered.
  if (i >= 0) params_[static_cast<std::size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
  const int i = Resolve(name, {ParameterKind::Trigger}, "a trigger");
  if (i >= 0) params_[static_cast<std::size_t>(i)].b = false;
}

bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- playback

void Animator::SetSpeed(float s) {
  // Cursors only move forward, so a negative speed counts as 0. At 0 playback freezes, but the IK
  // pass goes on.
  if (!std::isfinite(s) || s < 0.f) {
    WarnOnce("speed", "speed must be a finite number, 0 or more; using 0");
    s = 0.f;
  }
  speed_ = s;
}

bool Animator::HasState(std::string_view state) const {
  return controller_ && controller_->FindState(state) >= 0;
}

// Returns the state's index, or -1 after a warning; the caller then leaves the current playback
// alone.
int Animator::ResolveState(std::string_view state, const char* operation) {
  if (!controller_) {
    WarnOnce("play-none", std::string(operation) + " without a controller");
    return -1;
  }
  const int s = controller_->FindState(state);
  if (s < 0)
    WarnOnce("state:" + std::string(state),
             "controller '" + controller_->name + "' has no state '" + std::string(state) + "'");
  return s;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  const int s = ResolveState(state, "Play");
  if (s < 0) return;
  if (!std::isfinite(normalizedTime) || normalizedTime < 0.f) normalizedTime = 0.f;
  // Tells DispatchEvents, if a handler called this, that its remaining events belong to the old
  // playback.
  ++epoch_;
  inTransition_ = false;
  next_ = {};
  const double length = controller_->states[static_cast<std::size_t>(s)].clip.length;
  // The start is given as a share of the clip: 0.25 of a 2 s clip begins at 0.5 s. Playing the
  // current state again restarts it.
  current_ = Cursor{s, normalizedTime * length, true};
  EvaluateCurves();
}

void Animator::CrossFade(std::string_view state, float duration, float normalizedTime) {
  // A blend without a usable duration becomes an immediate switch.
  if (!std::isfinite(duration) || duration <= 0.f) {
    Play(state, normalizedTime);
    return;
  }
  const int s = ResolveState(state, "CrossFade");
  if (s < 0) return;
  if (!std::isfinite(normalizedTime) || normalizedTime < 0.f) normalizedTime = 0.f;
  ++epoch_;
  BeginBlend(s, duration, normalizedTime);
}

// Interrupting a blend from A to B with C drops A at once: B becomes the current state at full
// weight and the blend to C starts from 0.
void Animator::BeginBlend(int state, float duration, float normalizedTime) {
  // An interrupted blend carries on from the state it was heading to.
  if (inTransition_) current_ = next_;
  const double length = controller_->states[static_cast<std::size_t>(state)].clip.length;
  next_ = Cursor{state, normalizedTime * length, true};
  inTransition_ = true;
  blendElapsed_ = 0.f;
  blendDuration_ = duration;
}

// ---------------------------------------------------------------- what is playing

bool Animator::CheckLayer(int layer) const {
  if (layer == 0) return true;
  WarnOnce("layer:" + std::to_string(layer),
           "layer " + std::to_string(layer) + " does not exist; animators have layer 0 only");
  return false;
}

// The share of the incoming state: 0.05 s into a 0.2 s blend gives 0.25. Outside a blend it is 0,
// so the current state has full weight.
float Animator::BlendWeight() const {
  if (!inTransition_ || blendDuration_ <= 0.f) return 0.f;
  return Clamp01(blendElapsed_ / blendDuration_);
}

// Scales a step by the state's speed and its speed parameter, if it has one. Speed 1.5 and
// parameter 2 turn 0.02 s into 0.06 s; a negative parameter counts as 0 and holds the state still.
double Animator::StateStep(const Cursor& c, float step) const {
  const AnimatorState& s = controller_->states[static_cast<std::size_t>(c.state)];
  double m = s.speed;
  if (s.speedParameter >= 0)
    m *= std::max(0.f, params_[static_cast<std::size_t>(s.speedParameter)].f);
  return step * m;
}

// Cursor time keeps growing, so it is brought back into the clip here: 5 s in a 2 s clip is read
// at 1 s when it loops and at 2 s when it does not.
double Animator::ClipTime(const Cursor& c) const {
  const AnimationClip& clip = controller_->states[static_cast<std::size_t>(c.state)].clip;
  return clip.loop ? std::fmod(c.time, static_cast<double>(clip.length))
                   : std::min(c.time, static_cast<double>(clip.length));
}

AnimatorStateInfo Animator::Info(const Cursor& c) const {
  AnimatorStateInfo info;
  if (!controller_ || c.state < 0) return info;
  const AnimatorState& s = controller_->states[static_cast<std::size_t>(c.state)];
  info.shortName = s.name;
  info.length = s.clip.length;
  // Not wrapped, so the whole part counts finished passes: 5 s of a 2 s clip gives 2.5. A finished
  // one-shot also goes on past 1.
  info.normalizedTime = static_cast<float>(c.time / s.clip.length);
  info.speed = static_cast<float>(StateStep(c, 1.f));
  info.loop = s.clip.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (!CheckLayer(layer)) return {};
  return Info(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (!CheckLayer(layer) || !inTransition_) return {};
  return Info(next_);
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
  std::vector<AnimatorClipInfo> out;
  if (!CheckLayer(layer) || !controller_ || current_.state < 0) return out;
  const float w = BlendWeight();
  auto add = [&](const Cursor& c, float weight) {
    const AnimationClip& clip = controller_->states[static_cast<std::size_t>(c.state)].clip;
    out.push_back({clip.name, clip.length, clip.frameRate, weight});
  };
  // The current state's clip comes first, and during a blend the two weights add up to 1.
  add(current_, 1.f - w);
  if (inTransition_) add(next_, w);
  return out;
}

bool Animator::IsInTransition(int layer) const {
  return CheckLayer(layer) && inTransition_;
}

// ---------------------------------------------------------------- inverse kinematics

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  if (const int i = GoalIndex(goal); i >= 0)
    ik_[static_cast<std::size_t>(i)].positionWeight = SanitizeWeight(weight);
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
  const int i = GoalIndex(goal);
  return i < 0 ? 0.f : ik_[static_cast<std::size_t>(i)].positionWeight;
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  if (const int i = GoalIndex(goal); i >= 0)
    ik_[static_cast<std::size_t>(i)].rotationWeight = SanitizeWeight(weight);
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
  const int i = GoalIndex(goal);
  return i < 0 ? 0.f : ik_[static_cast<std::size_t>(i)].rotationWeight;
}
void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) {
  if (const int i = GoalIndex(goal); i >= 0) ik_[static_cast<std::size_t>(i)].position = position;
}
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
  const int i = GoalIndex(goal);
  return i < 0 ? Vec3{0.f} : ik_[static_cast<std::size_t>(i)].position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& rotation) {
  if (const int i = GoalIndex(goal); i >= 0) ik_[static_cast<std::size_t>(i)].rotation = rotation;
}
Quat Animator::GetIKRotation(AvatarIKGoal goal) const {
  const int i = GoalIndex(goal);
  return i < 0 ? kIdentity : ik_[static_cast<std::size_t>(i)].rotation;
}
void Animator::SetLookAtWeight(float weight) {
  lookAtWeight_ = SanitizeWeight(weight);
}

// ---------------------------------------------------------------- the frame

bool Animator::TransitionHolds(const AnimatorTransition& t) const {
  if (t.hasExitTime) {
    // During a blend the exit time is measured on the state being entered, the one that will be
    // current next.
    const Cursor& at = inTransition_ ? next_ : current_;
    const double length = controller_->states[static_cast<std::size_t>(at.state)].clip.length;
    // The time is not wrapped, so an exit time of 1.5 on a 2 s loop is met after 3 s, in the
    // second pass.
    if (at.time / length < t.exitTime) return false;
  }
  // Conditions are joined by "and". A transition with no conditions and no exit time holds at
  // once.
  for (const TransitionCondition& c : t.conditions) {
    const ParamValue& v = params_[static_cast<std::size_t>(c.parameter)];
    const bool isInt =
        controller_->parameters[static_cast<std::size_t>(c.parameter)].kind == ParameterKind::Int;
    // Greater and Less work on ints as well by converting them, while Equals and NotEquals compare
    // the int slot directly.
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.op) {
      case ConditionOp::If:
        ok = v.b;
        break;
      case ConditionOp::IfNot:
        ok = !v.b;
        break;
      case ConditionOp::Greater:
        ok = number > c.threshold;
        break;
      case ConditionOp::Less:
        ok = number < c.threshold;
        break;
      case ConditionOp::Equals:
        ok = v.i == c.intThreshold;
        break;
      case ConditionOp::NotEquals:
        ok = v.i != c.intThreshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::StartTransition(const AnimatorTransition& t) {
  // Triggers are used up only here, when the transition is really taken; one that fails another
  // condition leaves them set. Plain bools keep their value.
  for (const TransitionCondition& c : t.conditions)
    if (c.op == ConditionOp::If &&
        controller_->parameters[static_cast<std::size_t>(c.parameter)].kind ==
            ParameterKind::Trigger)
      params_[static_cast<std::size_t>(c.parameter)].b = false;
  // A transition without duration switches on the spot and ends any blend in progress.
  if (t.duration <= 0.f) {
    inTransition_ = false;
    next_ = {};
    const double length = controller_->states[static_cast<std::size_t>(t.to)].clip.length;
    current_ = Cursor{t.to, t.offset * length, true};
    return;
  }
  BeginBlend(t.to, t.duration, t.offset);
}

void Animator::EvaluateTransitions() {
  const AnimatorController& c = *controller_;
  // A state's own transitions wait until a running blend is over; only the any-state ones can
  // interrupt it. At most one transition starts per frame, and the first in list order wins.
  if (!inTransition_) {
    for (const AnimatorTransition& t :
         c.states[static_cast<std::size_t>(current_.state)].transitions)
      if (TransitionHolds(t)) {
        StartTransition(t);
        return;
      }
  }
  // During a blend the state being entered counts as active, so an any-state transition to it does
  // not restart it each frame unless it allows that.
  const int active = inTransition_ ? next_.state : current_.state;
  for (const AnimatorTransition& t : c.anyStateTransitions) {
    if (t.to == active && !t.canTransitionToSelf) continue;
    if (TransitionHolds(t)) {
      StartTransition(t);
      return;
    }
  }
}

// Queues pointers to the events due in this step and calls no game code, so the cursors can finish
// moving before a handler runs.
void Animator::CollectEvents(const Cursor& c, double from, double to) {
  const AnimatorState& s = controller_->states[static_cast<std::size_t>(c.state)];
  if (s.events.empty()) return;
  // Each frame covers (from, to], so back-to-back frames never share an event; a state just
  // entered also covers `from` itself, so an event at its entry time fires too.
  auto due = [&](double at) { return (at > from || (c.fresh && at >= from)) && at <= to; };
  const double length = s.clip.length;
  if (!s.clip.loop) {
    // Past its end a one-shot has nothing left to fire. A start exactly at the end goes on, so an
    // event placed there is still found.
    if (from > length) return;
    for (const AnimationEvent& e : s.events)
      if (due(e.time)) pendingEvents_.push_back({&e});
    return;
  }
  // Starts with the pass that contains the step's beginning. With a 1 s loop, an event at 0.1 and
  // a step from 0.9 to 1.2, pass 0 gives 0.1, which is too early, and pass 1 gives 1.1, which
  // fires.
  double pass = std::floor(from / length);
  // Passes beyond the limit are dropped, not postponed: a 0.01 s loop in a 0.1 s step fires events
  // from its first eight passes only.
  for (int k = 0; k < kMaxPassesPerFrame; ++k, pass += 1.0) {
    const double base = pass * length;
    if (base > to) break;
    for (const AnimationEvent& e : s.events)
      if (due(base + e.time)) pendingEvents_.push_back({&e});
  }
}

Vec3 Animator::StateVelocity(int state) const {
  const RootMotion& rm = controller_->states[static_cast<std::size_t>(state)].rootMotion;
  if (rm.kind != RootMotion::Kind::Blend2D) return rm.velocity;
  // A blended state takes its velocity from two parameters as they stand now, so game code can
  // steer it from frame to frame.
  return rm.Velocity(params_[static_cast<std::size_t>(rm.parameterX)].f,
                     params_[static_cast<std::size_t>(rm.parameterY)].f);
}

void Animator::EvaluateCurves() {
  if (!controller_ || controller_->curveParameters.empty() || current_.state < 0) return;
  auto valueIn = [&](const Cursor& c, int parameter) {
    const AnimatorState& s = controller_->states[static_cast<std::size_t>(c.state)];
    for (const ParameterCurve& curve : s.curves)
      if (curve.parameter == parameter) return curve.Evaluate(static_cast<float>(ClipTime(c)));
    // A state without a curve for this parameter counts as 0, so a blend into it fades the value
    // out.
    return 0.f;
  };
  const float w = BlendWeight();
  for (int p : controller_->curveParameters) {
    const float a = valueIn(current_, p);
    // Lerp rather than a weighted sum, so two states holding 1 blend to exactly 1.
    float v = a;
    // From 0 in the current state to 1 in the next at weight 0.25 gives 0.25.
    if (inTransition_) v = a + (valueIn(next_, p) - a) * w;
    params_[static_cast<std::size_t>(p)].f = v;
  }
}

void Animator::DispatchEvents() {
  // Handlers may swap the controller; the events live in it.
  const std::shared_ptr<const AnimatorController> keep = controller_;
  // Taken out of the member first, so that the list being walked stays fixed while handlers run.
  std::vector<PendingEvent> events = std::move(pendingEvents_);
  pendingEvents_.clear();
  // Compared before each event; Play, CrossFade, Rebind and SetController each change it.
  const std::uint64_t epoch = epoch_;
  for (const PendingEvent& p : events) {
    // A handler that restarted, disabled or deactivated this animator ends the old playback.
    if (epoch_ != epoch || !isActiveAndEnabled()) break;
    const AnimationEvent& e = *p.event;
    if (gameObject().SendMessage(e.method, e.argument) > 0) continue;
    // Nobody took the event. If a living component has the method, it may just not be receiving
    // now; only an event that none of them has is reported.
    bool exposed = false;
    for (const auto& c : gameObject().components())
      if (!c->isDestroyed() && c->HasMethod(e.method)) exposed = true;
    if (!exposed)
      if (auto* system = engine().FindSystem<AnimationSystem>())
        system->ReportUnhandledEvent(*keep, e, *this);
  }
  events.clear();
  if (pendingEvents_.empty()) pendingEvents_ = std::move(events);  // keep the capacity
}

void Animator::RunIKPass() {
  if (!controller_ || !controller_->ikPass) return;
  // By index: a handler may add components, which may move the list but never shrinks it
  // before the end of the frame.
  const auto& comps = gameObject().components();
  // Fixed up front, so components added by a handler are first called in a later pass.
  const std::size_t n = comps.size();
  for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
    // Checked on each round, because the previous handler may have disabled this animator.
    if (!isActiveAndEnabled()) return;
    Component* c = comps[i].get();
    if (c == this || !c->isActiveAndEnabled()) continue;
    Guarded(c, "OnAnimatorIK", [c] { c->OnAnimatorIK(0); });
  }
}

void Animator::Advance(float dt) {
  if (!controller_ || current_.state < 0) return;
  const float step = dt * speed_;
  // Written as a negated test so that a NaN step lands here too.
  if (!(step > 0.f)) {
    // Frozen: nothing plays, but goals set in the pass still apply to the held pose.
    RunIKPass();
    return;
  }

  // Comes before the weight is sampled, so a blend started now begins this frame at weight 0 and
  // already plays its first step.
  EvaluateTransitions();

  const float weightBefore = BlendWeight();
  // Moves one cursor and returns the seconds of clip that count as travel, which differ from the
  // step when a one-shot ends.
  auto play = [&](Cursor& c, double seconds) {
    const double from = c.time;
    CollectEvents(c, from, from + seconds);
    c.time = from + seconds;
    c.fresh = false;
    const AnimationClip& clip = controller_->states[static_cast<std::size_t>(c.state)].clip;
    if (clip.loop) return seconds;
    // A finished one-shot holds its last pose: no more travel.
    const double length = clip.length;
    // With a 1 s clip, going from 0.9 to 1.1 travels 0.1 s, and the next frame travels 0.
    return std::min(c.time, length) - std::min(from, length);
  };
  const double currentMoved = play(current_, StateStep(current_, step));
  double nextMoved = 0.0;
  if (inTransition_) {
    nextMoved = play(next_, StateStep(next_, step));
    // The blend runs on the animator's step and ignores the states' own speeds.
    blendElapsed_ += step;
  }
  const float weightAfter = BlendWeight();

  Vec3 motion{0.f};
  if (applyRootMotion_) {
    // The blend weight ramps linearly over the frame; its mean weights this frame's travel.
    const float w = 0.5f * (weightBefore + weightAfter);
    motion = StateVelocity(current_.state) * static_cast<float>(currentMoved) * (1.f - w);
    if (inTransition_) motion += StateVelocity(next_.state) * static_cast<float>(nextMoved) * w;
  }
  // Settled after the travel is computed, which still needs both states, and before the events, so
  // handlers see the new state as current.
  if (inTransition_ && blendElapsed_ >= blendDuration_) {
    current_ = next_;
    next_ = {};
    inTransition_ = false;
  }

  if (!pendingEvents_.empty()) {
    DispatchEvents();
    // A handler may have switched the animator off or removed its controller; the rest of the
    // frame, travel included, is then dropped.
    if (!isActiveAndEnabled() || !controller_) return;
  }
  // Runs after the events, so it reflects a state that a handler has just started.
  EvaluateCurves();
  if (applyRootMotion_ && (motion.x != 0.f || motion.y != 0.f || motion.z != 0.f)) {
    Transform& t = transform();
    // Travel is in the object's own axes, so the rotation turns it into the direction the object
    // faces.
    t.SetPosition(t.position() + t.rotation() * motion);
  }
  // Last, so that handlers set their goals against the position the object has after moving.
  RunIKPass();
}

}  // namespace gp

/*
 * Turns the JSON text of an animator controller into an indexed AnimatorController or a list of
 * readable errors, and holds the lookups and curve and velocity evaluation that work on the
 * finished asset. Text goes through a limits check, then the JSON library with a watch for
 * repeated keys, then a single-use Parser that walks the tree. Names become indexes along the way,
 * so parameters are read first, then state names, the default state, state bodies and any-state
 * transitions. The Parser collects problems instead of stopping at the first, and a single one
 * makes the result null. Index builds the name tables that FindParameter and FindState read, so it
 * has to run once the vectors are final.
 */
#include "platform/animation/controller.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/engine/bounded_input.h"

namespace gp {

using nlohmann::json;

// These words end up in error messages through WithArticle. ParseParameter compares "kind" with
// its own literals, so a new kind has to be added in both places.
std::string_view ToString(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::Float:
      return "float";
    case ParameterKind::Int:
      return "int";
    case ParameterKind::Bool:
      return "bool";
    case ParameterKind::Trigger:
      return "trigger";
  }
  // Reached only by a value outside the enumerators; the switch has no default, which lets a
  // compiler warn when a new kind is not handled.
  return "?";
}

// The spellings here are the file format: ParseCondition recognises an "op" by comparing it with
// these strings, so changing one changes which files load.
std::string_view ToString(ConditionOp op) {
  switch (op) {
    case ConditionOp::If:
      return "if";
    case ConditionOp::IfNot:
      return "ifNot";
    case ConditionOp::Greater:
      return "greater";
    case ConditionOp::Less:
      return "less";
    case ConditionOp::Equals:
      return "equals";
    case ConditionOp::NotEquals:
      return "notEquals";
  }
  return "?";
}

// Piecewise linear, held flat outside the keys. With keys (0, 0) and (2, 10), t = 0.5 gives 0 + 10
// * 0.25 = 2.5, t = -1 gives 0 and t = 3 gives 10. The keys must be in time order, which
// ParseCurve enforces, because the search below is binary.
float ParameterCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.f;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // First key strictly after t; the one before it is at or before t.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const CurveKey& k) { return v < k.time; });
  // The two early returns leave t strictly between the first and last key times, so hi is neither
  // the first key nor the end and stepping back one is valid. Where several keys share a time, lo
  // is the last of them.
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  // Keeps the division below from ever seeing a zero span.
  if (span <= 0.f) return hi->value;
  return lo->value + (hi->value - lo->value) * ((t - lo->time) / span);
}

// The velocity for the blend position (x, y), which a Fixed motion ignores. For a blend with
// samples at (0, 0) and (1, 0), the input (0.25, 0) gives weights 1/0.0625 = 16 and 1/0.5625 =
// 1.78, so the result is 90% of the first velocity and 10% of the second.
Vec3 RootMotion::Velocity(float x, float y) const {
  switch (kind) {
    case Kind::None:
      return Vec3{0.f};
    case Kind::Fixed:
      return velocity;
    case Kind::Blend2D:
      break;
  }
  // Inverse-distance weighting (power 2): exact at a sample, smooth between, and never
  // overshoots the samples, which keeps an off-grid stick input from launching a fighter.
  Vec3 sum{0.f};
  float total = 0.f;
  for (const BlendPoint& p : points) {
    const float dx = x - p.at.x, dy = y - p.at.y;
    const float d2 = dx * dx + dy * dy;
    // Within a millionth of a unit the sample is returned as it is; 1 / d2 would otherwise grow
    // without bound and divide by zero on an exact hit.
    if (d2 < 1e-12f) return p.velocity;
    const float w = 1.f / d2;
    sum += p.velocity * w;
    total += w;
  }
  // The total stays 0 when there are no points, and the object then stands still.
  return total > 0.f ? sum / total : Vec3{0.f};
}

// Answers from the table Index built, so a parameter added or renamed since then is not found
// under its new name. Returns -1 for an unknown name.
int AnimatorController::FindParameter(std::string_view n) const {
  auto it = parameterIndex_.find(n);
  return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindState(std::string_view n) const {
  auto it = stateIndex_.find(n);
  return it == stateIndex_.end() ? -1 : it->second;
}

// Rebuilds everything derived from parameters and states, and can be run again after they change.
// emplace keeps the first entry for a name, so with duplicates the lower index wins; Parser
// rejects duplicates before it gets here.
void AnimatorController::Index() {
  parameterIndex_.clear();
  stateIndex_.clear();
  for (std::size_t i = 0; i < parameters.size(); ++i)
    parameterIndex_.emplace(parameters[i].name, static_cast<int>(i));
  for (std::size_t i = 0; i < states.size(); ++i)
    stateIndex_.emplace(states[i].name, static_cast<int>(i));
  // Ends up as the sorted parameter indexes that at least one state's curve drives, each listed
  // once however many states share it.
  curveParameters.clear();
  for (const auto& s : states)
    for (const auto& c : s.curves)
      if (std::find(curveParameters.begin(), curveParameters.end(), c.parameter) ==
          curveParameters.end())
        curveParameters.push_back(c.parameter);
  std::sort(curveParameters.begin(), curveParameters.end());
}

// Reads as "file: where: message", or "file: message" when the error concerns the file as a whole
// and where is empty.
std::string AssetError::text() const {
  std::string out = file;
  if (!where.empty()) out += ": " + where;
  out += ": " + message;
  return out;
}

namespace {

std::string WithArticle(ParameterKind kind) {
  return (kind == ParameterKind::Int ? "an " : "a ") + std::string(ToString(kind));
}

std::string Quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Builds nested locations step by step, such as state "Run": transition 2: condition 1.
std::string Join(const std::string& where, const std::string& part) {
  return where.empty() ? part : where + ": " + part;
}

// Reads through double so that a number too large for a float is caught: 1e39 is a finite double
// but lies beyond FLT_MAX. A failure leaves out untouched, so the field keeps its default. Very
// small values can become 0, which is why callers test the sign on the float afterwards.
bool ReadFloat(const json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::abs(d) > static_cast<double>(FLT_MAX)) return false;
  out = static_cast<float>(d);
  return true;
}

bool ReadInt(const json& v, int& out) {
  // The unsigned case goes first because the library also answers is_number_integer for unsigned
  // values, and reading a huge one as int64 would wrap: 18446744073709551615 would turn into -1
  // and pass the range test.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) return false;
    out = static_cast<int>(i);
    return true;
  }
  // Numbers written with a fraction or exponent land here, so 3.0 is refused where 3 is accepted.
  return false;
}

// Needs exactly three numbers. Components before a bad one have already been written when it
// returns false, so out must not be used after a failure.
bool ReadVec3(const json& v, Vec3& out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!ReadFloat(v[static_cast<std::size_t>(i)], out[i])) return false;
  return true;
}

// Holds the state of one parse: the name tables fill up as Run goes and are not cleared, so each
// document needs a new Parser. The source view and the error list belong to the caller and have to
// outlive it.
class Parser {
 public:
  Parser(std::string_view source, std::vector<AssetError>& errors)
      : source_(source), errors_(errors) {}

  // Every section is checked even after earlier failures, so one load reports as many problems as
  // possible. The half-built controller is dropped at the end if anything failed.
  std::shared_ptr<AnimatorController> Run(const json& root) {
    if (!root.is_object()) {
      Fail("", "the file must hold a JSON object");
      return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    CheckKeys(root, "",
              {"name", "parameters", "defaultState", "states", "anyStateTransitions", "ikPass",
               "generator"});

    // Nothing reads it but people: it tells whoever opens the file which script to edit instead.
    if (const json* g = Find(root, "generator");
        g && (!g->is_string() || g->get<std::string>().empty()))
      Fail("", "\"generator\" must be the path of the script that wrote the file");

    if (const json* n = Find(root, "name"); n && n->is_string() && !n->get<std::string>().empty())
      c->name = n->get<std::string>();
    else
      Fail("", "\"name\" must be a non-empty string");

    if (const json* ik = Find(root, "ikPass")) {
      if (ik->is_boolean())
        c->ikPass = ik->get<bool>();
      else
        Fail("", "\"ikPass\" must be true or false");
    }

    // Comes before the states because speed multipliers, blends, curves and conditions look
    // parameters up by name while they are parsed.
    if (const json* params = Find(root, "parameters")) {
      if (params->is_array()) {
        for (std::size_t i = 0; i < params->size(); ++i) ParseParameter((*params)[i], i, *c);
      } else {
        Fail("", "\"parameters\" must be an array");
      }
    }

    // Null from here on means there is no usable array, which skips the state bodies and silences
    // the follow-on error about the default state.
    const json* states = Find(root, "states");
    if (!states || !states->is_array() || states->empty()) {
      Fail("", "\"states\" must be a non-empty array");
      states = nullptr;
    } else {
      // Names first, so transitions may point at states defined further down.
      c->states.resize(states->size());
      // A state that fails here keeps its slot with an empty name, and ParseState skips such
      // slots. The slots keep each state's index equal to its position in the file.
      for (std::size_t i = 0; i < states->size(); ++i) {
        const json& s = (*states)[i];
        const std::string where = "state " + std::to_string(i + 1);
        if (!s.is_object()) {
          Fail(where, "must be an object");
          continue;
        }
        const json* n = Find(s, "name");
        if (!n || !n->is_string() || n->get<std::string>().empty()) {
          Fail(where, "\"name\" must be a non-empty string");
          continue;
        }
        const std::string name = n->get<std::string>();
        if (auto it = stateNames_.find(name); it != stateNames_.end()) {
          // Stored indexes count from 0 and messages from 1, to match the "state N" wording.
          Fail(where, "duplicate state name " + Quote(name) + " (also state " +
                          std::to_string(it->second + 1) + ")");
          continue;
        }
        stateNames_.emplace(name, static_cast<int>(i));
        c->states[i].name = name;
      }
    }

    if (const json* d = Find(root, "defaultState"); d && d->is_string()) {
      const std::string name = d->get<std::string>();
      // An unknown name is reported only if the states array was usable; otherwise the missing
      // array has already been reported and this would be noise.
      if (auto it = stateNames_.find(name); it != stateNames_.end())
        c->defaultState = it->second;
      else if (states)
        Fail("", "\"defaultState\": no state named " + Quote(name));
    } else {
      Fail("", "\"defaultState\" must be the name of a state");
    }

    // By now every valid state name is in the table. Entries that are not objects were reported in
    // the pass above.
    if (states)
      for (std::size_t i = 0; i < states->size(); ++i)
        if ((*states)[i].is_object()) ParseState((*states)[i], i, *c);

    if (const json* any = Find(root, "anyStateTransitions")) {
      if (any->is_array()) {
        for (std::size_t i = 0; i < any->size(); ++i) {
          AnimatorTransition t;
          t.from = AnimatorTransition::kAnyState;
          if (ParseTransition((*any)[i], "any-state transition " + std::to_string(i + 1), true, t))
            c->anyStateTransitions.push_back(std::move(t));
        }
      } else {
        Fail("", "\"anyStateTransitions\" must be an array");
      }
    }

    // The local count decides, not the size of the error list, since the caller may pass in a list
    // that already has entries from other files.
    if (failures_ > 0) return nullptr;
    // Runs last, when names, states and curves no longer change.
    c->Index();
    return c;
  }

 private:
  // The one way to record a problem inside the parser. It also raises the count that Run and
  // ParseTransition test, so pushing to the error list directly would let a bad file through.
  void Fail(const std::string& where, std::string message) {
    errors_.push_back({std::string(source_), where, std::move(message)});
    ++failures_;
  }

  // The pointer refers into the parsed tree and is valid as long as the tree is. Null means the
  // key is absent; a key written with a JSON null gives a real pointer, so it fails the type
  // checks instead of counting as omitted.
  static const json* Find(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }

  // Keys starting with '_' are notes for the people editing the file.
  void CheckKeys(const json& obj, const std::string& where,
                 std::initializer_list<std::string_view> allowed) {
    // Unknown fields are failures and not just warnings, so a misspelt optional field such as
    // "durations" stops the load instead of quietly leaving the default in place.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      const std::string& key = it.key();
      if (!key.empty() && key[0] == '_') continue;
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
        Fail(where, "unknown field " + Quote(key));
    }
  }

  /// The parameter index, or -1 after reporting why it cannot be used here.
  int ResolveParameter(const json* value, std::string_view label, const std::string& where,
                       std::initializer_list<ParameterKind> kinds, std::string_view purpose) {
    if (!value || !value->is_string()) {
      Fail(where, Quote(label) + " must be a parameter name");
      return -1;
    }
    const std::string name = value->get<std::string>();
    // A parameter entry that was itself rejected is not in this table, so one bad entry can also
    // produce an error at each place that uses it.
    auto it = paramNames_.find(name);
    if (it == paramNames_.end()) {
      Fail(where, Quote(label) + ": no parameter named " + Quote(name));
      return -1;
    }
    const ParameterKind kind = paramKinds_[static_cast<std::size_t>(it->second)];
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
      // Reads like: "parameter": parameter "Speed" is a float; "if" tests bools and triggers.
      Fail(where, Quote(label) + ": parameter " + Quote(name) + " is " + WithArticle(kind) + "; " +
                      std::string(purpose));
      return -1;
    }
    return it->second;
  }
  // For the common case of a field in an object, where the key also serves as the label in
  // messages. Array elements have no key and use the overload above.
  int ResolveParameter(const json& obj, const char* key, const std::string& where,
                       std::initializer_list<ParameterKind> kinds, std::string_view purpose) {
    return ResolveParameter(Find(obj, key), key, where, kinds, purpose);
  }

  // Checks one entry and enters it in the name table only if all of it is valid. The location
  // starts as a position and switches to the name once that is known.
  void ParseParameter(const json& p, std::size_t index, AnimatorController& c) {
    std::string where = "parameter " + std::to_string(index + 1);
    if (!p.is_object()) {
      Fail(where, "must be an object");
      return;
    }
    const json* n = Find(p, "name");
    if (!n || !n->is_string() || n->get<std::string>().empty()) {
      Fail(where, "\"name\" must be a non-empty string");
      return;
    }
    AnimatorParameter param;
    param.name = n->get<std::string>();
    where = "parameter " + Quote(param.name);
    CheckKeys(p, where, {"name", "kind", "default"});
    const json* k = Find(p, "kind");
    // A missing or non-string kind becomes an empty string, matches none of the words and gets the
    // same message as a wrong word.
    const std::string kind = k && k->is_string() ? k->get<std::string>() : "";
    if (kind == "float")
      param.kind = ParameterKind::Float;
    else if (kind == "int")
      param.kind = ParameterKind::Int;
    else if (kind == "bool")
      param.kind = ParameterKind::Bool;
    else if (kind == "trigger")
      param.kind = ParameterKind::Trigger;
    else {
      Fail(where, "\"kind\" must be one of \"float\", \"int\", \"bool\", \"trigger\"");
      return;
    }
    // Without this field the AnimatorParameter keeps its own initial value.
    if (const json* d = Find(p, "default")) {
      bool ok = true;
      switch (param.kind) {
        case ParameterKind::Float:
          ok = ReadFloat(*d, param.defaultFloat);
          if (!ok) Fail(where, "\"default\" must be a finite number");
          break;
        case ParameterKind::Int:
          ok = ReadInt(*d, param.defaultInt);
          if (!ok) Fail(where, "\"default\" must be a whole number");
          break;
        case ParameterKind::Bool:
        case ParameterKind::Trigger:
          ok = d->is_boolean();
          if (ok)
            param.defaultBool = d->get<bool>();
          else
            Fail(where, "\"default\" must be true or false");
          break;
      }
      if (!ok) return;
    }
    if (auto it = paramNames_.find(param.name); it != paramNames_.end()) {
      Fail(where,
           "duplicate parameter name (also parameter " + std::to_string(it->second + 1) + ")");
      return;
    }
    // Has to come before the move below, which takes the name out of param.
    paramNames_.emplace(param.name, static_cast<int>(index));
    // Keep indexes aligned with the file even around bad entries; a bad file is dropped anyway.
    if (c.parameters.size() <= index) c.parameters.resize(index + 1);
    // Gaps left by bad entries are filled with Float as a placeholder. ResolveParameter does not
    // see them, because it gets its index from the name table and those entries never entered it.
    paramKinds_.resize(c.parameters.size(), ParameterKind::Float);
    paramKinds_[index] = param.kind;
    c.parameters[index] = std::move(param);
  }

  // Fills the slot Run already sized and named. It must not add or remove states, since st is a
  // reference into that vector and transitions store positions in it.
  void ParseState(const json& s, std::size_t index, AnimatorController& c) {
    AnimatorState& st = c.states[index];
    if (st.name.empty()) return;  // already reported
    const std::string where = "state " + Quote(st.name);
    CheckKeys(s, where,
              {"name", "clip", "speed", "speedMultiplierParameter", "rootMotion", "curves",
               "events", "transitions"});

    // While it is negative, ParseCurve and ParseEvent skip their upper time limit, so a bad clip
    // length gives one error and not another for each key and event.
    float length = -1.f;  // unknown until the clip checks out
    const json* clip = Find(s, "clip");
    const std::string clipWhere = Join(where, "clip");
    if (!clip || !clip->is_object()) {
      Fail(where, "\"clip\" must be an object with \"length\"");
    } else {
      CheckKeys(*clip, clipWhere, {"name", "length", "frameRate", "loop"});
      // The clip takes the state's name unless the file gives it one.
      st.clip.name = st.name;
      if (const json* n = Find(*clip, "name")) {
        if (n->is_string() && !n->get<std::string>().empty())
          st.clip.name = n->get<std::string>();
        else
          Fail(clipWhere, "\"name\" must be a non-empty string");
      }
      const json* len = Find(*clip, "length");
      // Tested after narrowing to float, so a length like 1e-60, which becomes 0, is refused. A
      // positive length matters because normalized time is seconds divided by it.
      if (len && ReadFloat(*len, st.clip.length) && st.clip.length > 0.f)
        length = st.clip.length;
      else
        Fail(clipWhere, "\"length\" must be a positive number of seconds");
      if (const json* fr = Find(*clip, "frameRate")) {
        if (!ReadFloat(*fr, st.clip.frameRate) || st.clip.frameRate <= 0.f)
          Fail(clipWhere, "\"frameRate\" must be a positive number");
      }
      if (const json* lp = Find(*clip, "loop")) {
        if (lp->is_boolean())
          st.clip.loop = lp->get<bool>();
        else
          Fail(clipWhere, "\"loop\" must be true or false");
      }
    }

    // Zero is allowed and holds the state still; negative speeds are refused.
    if (const json* sp = Find(s, "speed")) {
      if (!ReadFloat(*sp, st.speed) || st.speed < 0.f)
        Fail(where, "\"speed\" must be a number, 0 or more");
    }
    // Looked up first because the field is optional, while ResolveParameter treats a missing value
    // as an error.
    if (Find(s, "speedMultiplierParameter"))
      st.speedParameter = ResolveParameter(s, "speedMultiplierParameter", where,
                                           {ParameterKind::Float}, "a speed multiplier is a float");

    if (const json* rm = Find(s, "rootMotion")) ParseRootMotion(*rm, Join(where, "rootMotion"), st);

    if (const json* curves = Find(s, "curves")) {
      if (!curves->is_array()) {
        Fail(where, "\"curves\" must be an array");
      } else {
        for (std::size_t i = 0; i < curves->size(); ++i)
          ParseCurve((*curves)[i], Join(where, "curve " + std::to_string(i + 1)), length, st);
      }
    }

    if (const json* events = Find(s, "events")) {
      if (!events->is_array()) {
        Fail(where, "\"events\" must be an array");
      } else {
        for (std::size_t i = 0; i < events->size(); ++i)
          ParseEvent((*events)[i], Join(where, "event " + std::to_string(i + 1)), length, st);
        // Events may be listed in any order in the file, unlike curve keys. The stable sort keeps
        // the file's order for events at the same time.
        std::stable_sort(
            st.events.begin(), st.events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
      }
    }

    if (const json* ts = Find(s, "transitions")) {
      if (!ts->is_array()) {
        Fail(where, "\"transitions\" must be an array");
      } else {
        for (std::size_t i = 0; i < ts->size(); ++i) {
          AnimatorTransition t;
          t.from = static_cast<int>(index);
          if (ParseTransition((*ts)[i], Join(where, "transition " + std::to_string(i + 1)), false,
                              t))
            st.transitions.push_back(std::move(t));
        }
      }
    }
  }

  // Accepts two shapes: a constant velocity, or a blend of samples positioned by two float
  // parameters. Mixing them is refused, so neither silently wins.
  void ParseRootMotion(const json& rm, const std::string& where, AnimatorState& st) {
    if (!rm.is_object()) {
      Fail(where, "must be an object with \"velocity\", or \"parameters\" and \"points\"");
      return;
    }
    CheckKeys(rm, where, {"velocity", "parameters", "points"});
    const json* vel = Find(rm, "velocity");
    const json* params = Find(rm, "parameters");
    const json* points = Find(rm, "points");
    if (vel && (params || points)) {
      Fail(where, "give either \"velocity\" or a blend (\"parameters\" and \"points\"), not both");
      return;
    }
    if (vel) {
      st.rootMotion.kind = RootMotion::Kind::Fixed;
      if (!ReadVec3(*vel, st.rootMotion.velocity))
        Fail(where, "\"velocity\" must be [x, y, z] in metres per second");
      return;
    }
    st.rootMotion.kind = RootMotion::Kind::Blend2D;
    if (!params || !params->is_array() || params->size() != 2) {
      Fail(where, "\"parameters\" must name two float parameters");
    } else {
      // The first name supplies x and the second y, matching the "x" and "y" of each point. Both
      // may name the same parameter.
      st.rootMotion.parameterX = ResolveParameter(&(*params)[0], "parameters", where,
                                                  {ParameterKind::Float}, "a blend reads floats");
      st.rootMotion.parameterY = ResolveParameter(&(*params)[1], "parameters", where,
                                                  {ParameterKind::Float}, "a blend reads floats");
    }
    if (!points || !points->is_array() || points->empty()) {
      Fail(where, "\"points\" must be a non-empty array");
      return;
    }
    for (std::size_t i = 0; i < points->size(); ++i) {
      const std::string pw = Join(where, "point " + std::to_string(i + 1));
      const json& p = (*points)[i];
      if (!p.is_object()) {
        Fail(pw, "must be an object with \"x\", \"y\" and \"velocity\"");
        continue;
      }
      CheckKeys(p, pw, {"x", "y", "velocity"});
      BlendPoint bp;
      const json* x = Find(p, "x");
      const json* y = Find(p, "y");
      const json* v = Find(p, "velocity");
      bool ok = true;
      if (!x || !ReadFloat(*x, bp.at.x) || !y || !ReadFloat(*y, bp.at.y)) {
        Fail(pw, "\"x\" and \"y\" must be numbers");
        ok = false;
      }
      if (!v || !ReadVec3(*v, bp.velocity)) {
        Fail(pw, "\"velocity\" must be [x, y, z] in metres per second");
        ok = false;
      }
      if (!ok) continue;
      // Two samples at one position would clash: RootMotion::Velocity returns the first one it
      // hits exactly, and the other could never be reached there.
      for (std::size_t j = 0; j < st.rootMotion.points.size(); ++j)
        if (st.rootMotion.points[j].at == bp.at) {
          Fail(pw, "repeats the position of an earlier point");
          ok = false;
          break;
        }
      if (ok) st.rootMotion.points.push_back(bp);
    }
  }

  // Adds the curve only if its parameter and every key are valid, but goes on through all the keys
  // to report each bad one.
  void ParseCurve(const json& cv, const std::string& where, float length, AnimatorState& st) {
    if (!cv.is_object()) {
      Fail(where, "must be an object with \"parameter\" and \"keys\"");
      return;
    }
    CheckKeys(cv, where, {"parameter", "keys"});
    ParameterCurve curve;
    curve.parameter =
        ResolveParameter(cv, "parameter", where, {ParameterKind::Float}, "curves drive floats");
    // Each parameter gets at most one curve per state, so the value it receives does not depend on
    // the order of curves. An unresolved parameter (-1) skips the test, as it has been reported
    // already.
    for (const auto& other : st.curves)
      if (curve.parameter >= 0 && other.parameter == curve.parameter) {
        Fail(where, "the state already has a curve for this parameter");
        return;
      }
    const json* keys = Find(cv, "keys");
    if (!keys || !keys->is_array() || keys->empty()) {
      Fail(where, "\"keys\" must be a non-empty array of [time, value]");
      return;
    }
    bool ok = curve.parameter >= 0;
    for (std::size_t i = 0; i < keys->size(); ++i) {
      const json& k = (*keys)[i];
      CurveKey key;
      const std::string kw = "key " + std::to_string(i + 1);
      if (!k.is_array() || k.size() != 2 || !ReadFloat(k[0], key.time) ||
          !ReadFloat(k[1], key.value)) {
        Fail(where, kw + " must be [time, value]");
        ok = false;
        continue;
      }
      // Both ends count: in a clip of 2 seconds, keys at 0 and at 2 are fine and one at 2.1 is
      // not.
      if (key.time < 0.f || (length > 0.f && key.time > length)) {
        Fail(where, kw + ": time must be within the clip");
        ok = false;
        continue;
      }
      // Compares with the last accepted key, so one bad key does not upset those after it. Equal
      // times are allowed and make a step: with keys (0, 0), (1, 0), (1, 5), (2, 5), Evaluate
      // gives 0 just before 1 and 5 from 1 on.
      if (!curve.keys.empty() && key.time < curve.keys.back().time) {
        Fail(where, kw + ": keys must be in time order");
        ok = false;
        continue;
      }
      curve.keys.push_back(key);
    }
    if (ok) st.curves.push_back(std::move(curve));
  }

  // Collects every problem with the event before deciding, and stores it only if there were none.
  void ParseEvent(const json& ev, const std::string& where, float length, AnimatorState& st) {
    if (!ev.is_object()) {
      Fail(where, "must be an object with \"time\" and \"method\"");
      return;
    }
    CheckKeys(ev, where, {"time", "method", "float", "int", "string", "bool"});
    AnimationEvent e;
    bool ok = true;
    const json* t = Find(ev, "time");
    // An event may sit exactly at the end of the clip.
    if (!t || !ReadFloat(*t, e.time) || e.time < 0.f || (length > 0.f && e.time > length)) {
      Fail(where, "\"time\" must be a number within the clip");
      ok = false;
    }
    const json* m = Find(ev, "method");
    if (!m || !m->is_string() || m->get<std::string>().empty()) {
      Fail(where, "\"method\" must be a non-empty string");
      ok = false;
    } else {
      e.method = m->get<std::string>();
    }
    // Counts the argument fields present, even those with bad values, so giving two is reported
    // whatever they hold. With none, the event keeps the default argument.
    int given = 0;
    if (const json* a = Find(ev, "float")) {
      ++given;
      // The typed local picks what kind of argument is stored: "float": 2 is kept as a float,
      // although the JSON number is an integer.
      float f = 0;
      if (ReadFloat(*a, f))
        e.argument = f;
      else {
        Fail(where, "\"float\" must be a finite number");
        ok = false;
      }
    }
    if (const json* a = Find(ev, "int")) {
      ++given;
      int i = 0;
      if (ReadInt(*a, i))
        e.argument = i;
      else {
        Fail(where, "\"int\" must be a whole number");
        ok = false;
      }
    }
    if (const json* a = Find(ev, "string")) {
      ++given;
      if (a->is_string())
        e.argument = a->get<std::string>();
      else {
        Fail(where, "\"string\" must be a string");
        ok = false;
      }
    }
    if (const json* a = Find(ev, "bool")) {
      ++given;
      if (a->is_boolean())
        e.argument = a->get<bool>();
      else {
        Fail(where, "\"bool\" must be true or false");
        ok = false;
      }
    }
    if (given > 1) {
      Fail(where, "an event takes one argument: \"float\", \"int\", \"string\" or \"bool\"");
      ok = false;
    }
    if (ok) st.events.push_back(std::move(e));
  }

  // Fills out, whose from the caller has already set, and returns true only if nothing in this
  // transition failed, nested conditions and unknown fields included.
  bool ParseTransition(const json& t, const std::string& where, bool anyState,
                       AnimatorTransition& out) {
    if (!t.is_object()) {
      Fail(where, "must be an object with \"to\"");
      return false;
    }
    // Comparing with this snapshot tells whether this transition added failures, without passing a
    // flag through every check below.
    const int before = failures_;
    // "canTransitionToSelf" belongs to any-state transitions alone. On a state's own transition it
    // is reported as an unknown field, and that failure rejects the transition even though the
    // value is read further down.
    if (anyState)
      CheckKeys(t, where,
                {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
    else
      CheckKeys(t, where, {"to", "conditions", "exitTime", "duration", "offset"});

    const json* to = Find(t, "to");
    if (!to || !to->is_string()) {
      Fail(where, "\"to\" must be the name of a state");
    } else if (auto it = stateNames_.find(to->get<std::string>()); it == stateNames_.end()) {
      Fail(where, "\"to\": no state named " + Quote(to->get<std::string>()));
    } else {
      out.to = it->second;
    }
    if (const json* e = Find(t, "exitTime")) {
      // Set before the value is checked: the field's presence is what makes this an exit-time
      // transition.
      out.hasExitTime = true;
      // There is no upper limit, because normalized time keeps growing past 1: an exit time of 2.5
      // means halfway through the third pass of a loop.
      if (!ReadFloat(*e, out.exitTime) || out.exitTime < 0.f)
        Fail(where, "\"exitTime\" must be a normalized time, 0 or more");
    }
    if (const json* d = Find(t, "duration")) {
      if (!ReadFloat(*d, out.duration) || out.duration < 0.f)
        Fail(where, "\"duration\" must be a number of seconds, 0 or more");
    }
    if (const json* o = Find(t, "offset")) {
      // Unlike the exit time this stays within one pass of the clip, from its start (0) to its end
      // (1).
      if (!ReadFloat(*o, out.offset) || out.offset < 0.f || out.offset > 1.f)
        Fail(where, "\"offset\" must be a normalized time from 0 to 1");
    }
    if (const json* self = Find(t, "canTransitionToSelf")) {
      if (self->is_boolean())
        out.canTransitionToSelf = self->get<bool>();
      else
        Fail(where, "\"canTransitionToSelf\" must be true or false");
    }
    if (const json* cs = Find(t, "conditions")) {
      if (!cs->is_array()) {
        Fail(where, "\"conditions\" must be an array");
      } else {
        for (std::size_t i = 0; i < cs->size(); ++i) {
          TransitionCondition cond;
          if (ParseCondition((*cs)[i], Join(where, "condition " + std::to_string(i + 1)), cond))
            out.conditions.push_back(cond);
        }
      }
    }
    // Without either it would fire on the frame the state is entered, every time.
    if (out.conditions.empty() && !out.hasExitTime && failures_ == before)
      Fail(where, "needs \"conditions\" or an \"exitTime\"");
    return failures_ == before;
  }

  // The operator is settled first, because it decides which parameter kinds are allowed and
  // whether "value" must be there.
  bool ParseCondition(const json& c, const std::string& where, TransitionCondition& out) {
    if (!c.is_object()) {
      Fail(where, "must be an object with \"parameter\" and \"op\"");
      return false;
    }
    CheckKeys(c, where, {"parameter", "op", "value"});
    const json* op = Find(c, "op");
    const std::string name = op && op->is_string() ? op->get<std::string>() : "";
    // A new ConditionOp has to be listed here as well as in ToString, or files using it are
    // refused as unknown.
    static constexpr ConditionOp kOps[] = {ConditionOp::If,      ConditionOp::IfNot,
                                           ConditionOp::Greater, ConditionOp::Less,
                                           ConditionOp::Equals,  ConditionOp::NotEquals};
    bool known = false;
    for (ConditionOp o : kOps)
      if (ToString(o) == name) out.op = o, known = true;
    if (!known) {
      Fail(where,
           "\"op\" must be one of \"if\", \"ifNot\", \"greater\", \"less\", \"equals\", "
           "\"notEquals\"");
      return false;
    }
    const json* value = Find(c, "value");
    switch (out.op) {
      case ConditionOp::If:
      case ConditionOp::IfNot:
        out.parameter =
            ResolveParameter(c, "parameter", where, {ParameterKind::Bool, ParameterKind::Trigger},
                             Quote(name) + " tests bools and triggers");
        // A stray value is an error because it would have no effect: "if" with "value": false
        // might look like a test for false, which is what "ifNot" does.
        if (value) {
          Fail(where, Quote(name) + " takes no \"value\"");
          return false;
        }
        break;
      case ConditionOp::Greater:
      case ConditionOp::Less:
        out.parameter =
            ResolveParameter(c, "parameter", where, {ParameterKind::Float, ParameterKind::Int},
                             Quote(name) + " compares floats and ints");
        // The threshold is a float for int parameters too, so an int can be compared with 2.5.
        if (!value || !ReadFloat(*value, out.threshold)) {
          Fail(where, "\"value\" must be a number");
          return false;
        }
        break;
      case ConditionOp::Equals:
      case ConditionOp::NotEquals:
        // Floats are refused here, so a float condition has to be written with "greater" or
        // "less".
        out.parameter = ResolveParameter(c, "parameter", where, {ParameterKind::Int},
                                         Quote(name) + " compares ints");
        if (!value || !ReadInt(*value, out.intThreshold)) {
          Fail(where, "\"value\" must be a whole number");
          return false;
        }
        break;
    }
    // Negative means ResolveParameter has already reported the reason.
    return out.parameter >= 0;
  }

  std::string_view source_;
  std::vector<AssetError>& errors_;
  // Failures from this parse only, whatever the caller's list held before.
  int failures_ = 0;
  // Parameter name to its position in the file's array, for valid entries only.
  NameIndex paramNames_;
  // Runs parallel to the controller's parameters, so an index from paramNames_ is valid in both.
  std::vector<ParameterKind> paramKinds_;
  // Complete before any state body or transition is parsed, which is what lets transitions point
  // forward.
  NameIndex stateNames_;
};

}  // namespace

// For JSON that is already parsed. Errors are appended to the caller's list, which is not cleared,
// and the result is null if this document added any. Repeated keys cannot be noticed here, since
// the tree no longer holds them.
std::shared_ptr<const AnimatorController> ParseController(const json& root, std::string_view source,
                                                          std::vector<AssetError>& errors) {
  Parser parser(source, errors);
  return parser.Run(root);
}

// Each stage returns null with its errors before the next one starts, so a later stage can rely on
// the earlier ones: the structure is checked only on text within limits, valid as JSON and without
// repeated keys.
std::shared_ptr<const AnimatorController> ParseControllerText(std::string_view text,
                                                              std::string_view source,
                                                              std::vector<AssetError>& errors) {
  // Read from a file the player may have edited, or one a tool wrote: bounded before parsing.
  if (auto why = CheckJsonLimits(text, kControllerLimits)) {
    errors.push_back({std::string(source), "", *why});
    return nullptr;
  }
  json root;
  // The JSON library keeps the last of two equal keys; in a hand-edited file the first one is
  // usually the one meant, so a repeat is an error rather than a silent loss.
  std::vector<std::vector<std::string>> openObjects;
  // Gets an entry for each occurrence after the first, so a key written three times is reported
  // twice.
  std::vector<std::string> repeated;
  const json::parser_callback_t noteKeys = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      // One list of seen keys per open object, innermost last. The same key in a parent and its
      // child, or in two neighbouring array elements, is therefore not a repeat.
      case json::parse_event_t::object_start:
        openObjects.emplace_back();
        break;
      case json::parse_event_t::object_end:
        if (!openObjects.empty()) openObjects.pop_back();
        break;
      case json::parse_event_t::key: {
        if (openObjects.empty() || !parsed.is_string()) break;
        auto& seen = openObjects.back();
        const std::string& key = parsed.get_ref<const std::string&>();
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
          repeated.push_back(key);
        else
          seen.push_back(key);
        break;
      }
      default:
        break;
    }
    // Returning true keeps the value; false would make the library drop it from the tree. The
    // callback only watches.
    return true;
  };
  try {
    root = json::parse(text.begin(), text.end(), noteKeys);
  } catch (const json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 2, column 3: ..." -> the readable part.
    std::string what = e.what();
    // The rfind from position 0 is a starts-with test. A message without the expected prefix is
    // kept whole.
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != what.npos)
      what = what.substr(close + 2);
    errors.push_back({std::string(source), "", "not valid JSON: " + what});
    return nullptr;
  }
  // Stops before the structure check, because the tree now holds just one of the repeated values
  // and errors about it could mislead.
  if (!repeated.empty()) {
    for (const auto& key : repeated)
      errors.push_back(
          {std::string(source), "", "field " + Quote(key) + " appears twice in one object"});
    return nullptr;
  }
  return ParseController(root, source, errors);
}

}  // namespace gp

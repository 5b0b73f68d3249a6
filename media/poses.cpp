/*
 * Loads body poses from JSON and samples them over time. LoadDirectory hands each file's text to
 * LoadText, which picks the skeleton or the sequence loader by whether the object has "parts".
 * Both loaders build their result aside and store it only when the whole text was good; problems
 * gather in errors_ and are logged. Afterwards Find gives the sequence for a clip, and Sample
 * blends the two keys around a time. MissingClips compares the loaded sequences with what the
 * controllers play.
 */
#include "media/poses.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "platform/animation/animation_library.h"
#include "platform/engine/bounded_input.h"

namespace gp {
namespace {

using nlohmann::json;

// Far above any pose file of ours: past it a file is a mistake, not content.
constexpr InputLimits kPoseLimits{8u << 20, 64};

// Indexed by BodyPart, so the order must match the enum. The skeleton file has to list its parts
// in this same order.
constexpr std::array<std::string_view, kBodyParts> kPartNames = {
    "pelvis", "chest",  "head",  "upperArmL", "forearmL", "handL", "upperArmR", "forearmR",
    "handR",  "thighL", "shinL", "footL",     "thighR",   "shinR", "footR"};

// Checks values and collects errors for one source. A failure does not throw: ok() turns false for
// good and the loader carries on, so one run can report several mistakes. It keeps only a view of
// the source name, which must outlive it.
class Reader {
 public:
  Reader(std::string_view source, std::vector<AssetError>& errors)
      : source_(source), errors_(errors) {}

  void Fail(const std::string& where, const std::string& message) {
    errors_.push_back({std::string(source_), where, message});
    ok_ = false;
  }
  bool ok() const { return ok_; }

  bool Number(const json& j, const std::string& where, float& out) {
    if (!j.is_number() || !std::isfinite(j.get<double>())) {
      Fail(where, "must be a number");
      return false;
    }
    out = j.get<float>();
    return true;
  }

  // Stops at the first bad component, so out may be partly written when this returns false.
  bool Vector(const json& j, const std::string& where, Vec3& out) {
    if (!j.is_array() || j.size() != 3) {
      Fail(where, "must be an array of three numbers");
      return false;
    }
    for (int i = 0; i < 3; ++i)
      if (!Number(j[i], where, out[i])) return false;
    return true;
  }

  // On failure out is -1, which callers can test later as "no part".
  bool Part(const json& j, const std::string& where, int& out) {
    out = j.is_string() ? FindPart(j.get<std::string>()) : -1;
    if (out < 0) Fail(where, "must name a body part (pelvis, chest, head, handL, ...)");
    return out >= 0;
  }

 private:
  std::string_view source_;
  std::vector<AssetError>& errors_;
  bool ok_ = true;
};

const json* Field(const json& o, const char* key) {
  auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

// Builds nested places for messages: "sequence 3" and "key 2" give "sequence 3: key 2".
std::string At(std::string_view base, std::string_view what) {
  return base.empty() ? std::string(what) : std::string(base) + ": " + std::string(what);
}

}  // namespace

std::string_view PartName(BodyPart part) {
  return kPartNames[static_cast<int>(part)];
}

int FindPart(std::string_view name) {
  for (int i = 0; i < kBodyParts; ++i)
    if (kPartNames[i] == name) return i;
  return -1;
}

// A looping clip keeps the fraction, so 2.25 gives 0.25, -0.25 gives 0.75 and exactly 1 gives 0.
// Others hold their ends: 2.25 gives 1. A time that is not finite counts as 0.
float PoseSequence::Wrap(float normalizedTime) const {
  if (!std::isfinite(normalizedTime)) return 0.f;
  if (loop) return normalizedTime - std::floor(normalizedTime);
  return Clamp01(normalizedTime);
}

// Needs the keys in time order, which LoadSequences enforces. Before the first key and after the
// last one that key's pose is held; a looping clip does not blend from its last key back to its
// first.
Pose PoseSequence::Sample(float normalizedTime) const {
  if (keys.empty()) return {};
  const float t = Wrap(normalizedTime);
  // Finds the first key strictly later than t. With keys at 0, 0.4 and 1, t = 0.55 lies between
  // the last two and w is 0.15 / 0.6 = 0.25. Where two keys share a time, the later one is the
  // start from that time on, which makes a hard cut.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const PoseKey& k) { return v < k.t; });
  if (next == keys.begin()) return keys.front().pose;
  if (next == keys.end()) return keys.back().pose;
  const PoseKey& a = *(next - 1);
  const PoseKey& b = *next;
  const float span = b.t - a.t;
  const float w = span > 1e-6f ? (t - a.t) / span : 1.f;
  return Blend(a.pose, b.pose, w);
}

// Both ends belong to the grip, and the time is wrapped as in Sample, so grip and pose agree.
bool PoseSequence::InGrip(const Grip& g, float normalizedTime) const {
  const float t = Wrap(normalizedTime);
  return t >= g.from && t <= g.to;
}

// The weight is that of b. At either end the input is returned unchanged, without going through
// the interpolation.
Pose Blend(const Pose& a, const Pose& b, float w) {
  w = Clamp01(w);
  if (w <= 0.f) return a;
  if (w >= 1.f) return b;
  Pose out;
  out.root = Lerp(a.root, b.root, w);
  out.turn = Slerp(a.turn, b.turn, w);
  for (int i = 0; i < kBodyParts; ++i) out.joints[i] = Slerp(a.joints[i], b.joints[i], w);
  return out;
}

// The result speaks for the skeleton alone: a bad sequence file leaves its errors and is skipped,
// while the others still load.
bool PoseLibrary::LoadDirectory(const std::filesystem::path& directory) {
  std::error_code ec;
  if (!std::filesystem::is_directory(directory, ec)) {
    errors_.push_back({directory.string(), "", "is not a directory of pose files"});
    spdlog::error("{}", errors_.back().text());
    return false;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Sorting makes the load order independent of the file system. It matters when two files define
  // the same clip, since the later one replaces the earlier.
  std::sort(files.begin(), files.end());
  // Moves skeleton.json to the front and keeps the rest sorted. The returned iterator is the end
  // of the front group, so if it equals begin() there is no skeleton file.
  const auto skeletonFirst = std::stable_partition(
      files.begin(), files.end(), [](const auto& p) { return p.filename() == "skeleton.json"; });
  if (skeletonFirst == files.begin()) {
    errors_.push_back({(directory / "skeleton.json").string(), "", "is missing"});
    spdlog::error("{}", errors_.back().text());
    return false;
  }
  bool skeletonOk = true;
  for (const auto& file : files) {
    std::string text;
    bool ok = false;
    if (auto why = ReadBoundedFile(file, kPoseLimits.maxBytes, text)) {
      errors_.push_back({file.string(), "", "cannot be read: " + *why});
      spdlog::error("{}", errors_.back().text());
    } else {
      ok = LoadText(text, file.string());
    }
    if (file.filename() == "skeleton.json") skeletonOk = ok;
  }
  return skeletonOk;
}

bool PoseLibrary::LoadText(std::string_view text, std::string_view source) {
  // Marks where this call's errors start, so those of earlier files are not logged again.
  const std::size_t before = errors_.size();
  // Edited by hand and by tools: bounded before it is parsed.
  const auto tooMuch = CheckJsonLimits(text, kPoseLimits);
  // With exceptions turned off, malformed text comes back as a discarded value, which is tested
  // below.
  json root = tooMuch ? json() : json::parse(text, nullptr, false);
  bool ok = false;
  if (tooMuch) {
    errors_.push_back({std::string(source), "", *tooMuch});
  } else if (root.is_discarded() || !root.is_object()) {
    errors_.push_back({std::string(source), "", "is not a JSON object"});
  } else if (root.contains("parts")) {
    ok = LoadSkeleton(root, source);
  } else {
    ok = LoadSequences(root, source);
  }
  for (std::size_t i = before; i < errors_.size(); ++i) spdlog::error("{}", errors_[i].text());
  return ok;
}

// Expects "parts" to be present, as LoadText has checked. A failed load leaves the earlier
// skeleton and notFigures_ in place.
bool PoseLibrary::LoadSkeleton(const json& root, std::string_view source) {
  Reader r(source, errors_);
  Skeleton s;
  if (const json* h = Field(root, "height")) r.Number(*h, "height", s.height);
  // Written as a negated comparison so that a NaN would fail as well.
  if (!(s.height > 0.f)) r.Fail("height", "must be a positive number of metres");
  const json& parts = root["parts"];
  if (!parts.is_array() || parts.size() != kBodyParts) {
    r.Fail("parts", "must list the " + std::to_string(kBodyParts) + " body parts");
    return false;
  }
  for (int i = 0; i < kBodyParts; ++i) {
    const json& p = parts[i];
    const std::string where = "part " + std::to_string(i);
    if (!p.is_object()) {
      r.Fail(where, "must be an object");
      continue;
    }
    const json* name = Field(p, "name");
    if (!name || !name->is_string() || *name != kPartNames[i]) {
      r.Fail(where, "\"name\" must be \"" + std::string(kPartNames[i]) + "\"");
      continue;
    }
    SkeletonPart& part = s.parts[i];
    const json* parent = Field(p, "parent");
    if (i == 0) {
      if (parent && !parent->is_null()) r.Fail(where, "the pelvis has no parent");
    } else if (!parent || !r.Part(*parent, At(where, "parent"), part.parent)) {
      // Part has already reported a parent it could not read, so only a missing one is reported
      // here.
      if (!parent) r.Fail(where, "\"parent\" is missing");
    } else if (part.parent >= i) {
      // A parent's index is always lower than its child's, which rules out cycles and lets one
      // pass in index order meet parents first.
      r.Fail(At(where, "parent"), "must come before the part");
    }
    const json* joint = Field(p, "joint");
    const json* bone = Field(p, "bone");
    const json* radius = Field(p, "radius");
    if (!joint || !bone || !radius) {
      r.Fail(where, "needs \"joint\", \"bone\" and \"radius\"");
      continue;
    }
    r.Vector(*joint, At(where, "joint"), part.joint);
    r.Vector(*bone, At(where, "bone"), part.bone);
    if (r.Number(*radius, At(where, "radius"), part.radius) && part.radius <= 0.f)
      r.Fail(At(where, "radius"), "must be positive");
  }
  std::vector<std::string> notFigures;
  if (const json* nf = Field(root, "notFigures")) {
    if (!nf->is_array())
      r.Fail("notFigures", "must be an array of controller names");
    else
      for (const json& n : *nf)
        if (n.is_string())
          notFigures.push_back(n.get<std::string>());
        else
          r.Fail("notFigures", "must be an array of controller names");
  }
  if (!r.ok()) return false;
  skeleton_ = s;
  notFigures_ = std::move(notFigures);
  return true;
}

// A file is taken whole or not at all: entries are checked on past a mistake, but a single failure
// keeps all of its sequences out.
bool PoseLibrary::LoadSequences(const json& root, std::string_view source) {
  Reader r(source, errors_);
  const json* list = Field(root, "sequences");
  if (!list || !list->is_array()) {
    r.Fail("", "\"sequences\" must be an array");
    return false;
  }
  std::vector<PoseSequence> loaded;
  for (std::size_t si = 0; si < list->size(); ++si) {
    const json& s = (*list)[si];
    std::string where = "sequence " + std::to_string(si);
    if (!s.is_object()) {
      r.Fail(where, "must be an object");
      continue;
    }
    PoseSequence seq;
    const json* clip = Field(s, "clip");
    if (!clip || !clip->is_string() || clip->get<std::string>().empty()) {
      r.Fail(where, "\"clip\" must name the clip");
      continue;
    }
    seq.clip = clip->get<std::string>();
    where = "sequence \"" + seq.clip + "\"";
    if (const json* lp = Field(s, "loop")) {
      if (lp->is_boolean())
        seq.loop = lp->get<bool>();
      else
        r.Fail(At(where, "loop"), "must be true or false");
    }
    const json* keys = Field(s, "keys");
    if (!keys || !keys->is_array() || keys->empty()) {
      r.Fail(At(where, "keys"), "must be a non-empty array");
      continue;
    }
    // Below every valid time, so a first key at 0 passes.
    float last = -1.f;
    for (std::size_t ki = 0; ki < keys->size(); ++ki) {
      const json& k = (*keys)[ki];
      const std::string kw = At(where, "key " + std::to_string(ki));
      if (!k.is_object()) {
        r.Fail(kw, "must be an object");
        continue;
      }
      // Each key starts from a default Pose, not from the key before it, so a joint left out does
      // not carry over its last angle.
      PoseKey key;
      const json* t = Field(k, "t");
      // Equal times are allowed: 0, 0.5, 0.5, 1 passes and cuts at 0.5, while 0.5 followed by 0.4
      // is refused.
      if (!t || !r.Number(*t, At(kw, "t"), key.t) || key.t < 0.f || key.t > 1.f || key.t < last) {
        r.Fail(At(kw, "t"), "must be a normalized time in 0..1, not before the key before it");
        continue;
      }
      last = key.t;
      if (const json* root = Field(k, "root")) r.Vector(*root, At(kw, "root"), key.pose.root);
      Vec3 e{0.f};
      if (const json* turn = Field(k, "turn"); turn && r.Vector(*turn, At(kw, "turn"), e))
        key.pose.turn = Euler(e);
      if (const json* joints = Field(k, "joints")) {
        if (!joints->is_object())
          r.Fail(At(kw, "joints"), "must be an object of parts");
        else
          for (const auto& [name, angles] : joints->items()) {
            const int part = FindPart(name);
            if (part < 0) {
              r.Fail(At(kw, "joints"), "\"" + name + "\" is not a body part");
              continue;
            }
            if (r.Vector(angles, At(kw, "joints: " + name), e)) key.pose.joints[part] = Euler(e);
          }
      }
      // Unlike the other fields, a value that is not a boolean is no error here and counts as
      // false.
      if (const json* air = Field(k, "air")) key.air = air->is_boolean() && air->get<bool>();
      seq.keys.push_back(key);
    }
    if (const json* grips = Field(s, "grips")) {
      if (!grips->is_array())
        r.Fail(At(where, "grips"), "must be an array");
      else
        for (std::size_t gi = 0; gi < grips->size(); ++gi) {
          const json& g = (*grips)[gi];
          const std::string gw = At(where, "grip " + std::to_string(gi));
          Grip grip;
          int hand = -1, part = -1;
          const json *from = g.is_object() ? Field(g, "from") : nullptr,
                     *to = g.is_object() ? Field(g, "to") : nullptr;
          if (!from || !to || !g.contains("hand") || !g.contains("part")) {
            r.Fail(gw, "needs \"from\", \"to\", \"hand\" and \"part\"");
            continue;
          }
          if (!r.Number(*from, At(gw, "from"), grip.from) || !r.Number(*to, At(gw, "to"), grip.to))
            continue;
          if (!(grip.from >= 0.f && grip.from <= grip.to && grip.to <= 1.f))
            r.Fail(gw, "\"from\" and \"to\" must be normalized times with from <= to");
          if (r.Part(g["hand"], At(gw, "hand"), hand) &&
              hand != static_cast<int>(BodyPart::HandL) &&
              hand != static_cast<int>(BodyPart::HandR))
            r.Fail(At(gw, "hand"), "must be handL or handR");
          r.Part(g["part"], At(gw, "part"), part);
          // Either index is -1 when its name was not a body part, and must not be cast to
          // BodyPart.
          if (hand >= 0 && part >= 0) {
            grip.hand = static_cast<BodyPart>(hand);
            grip.part = static_cast<BodyPart>(part);
            seq.grips.push_back(grip);
          }
        }
    }
    if (const json* c = Field(s, "closeTo")) {
      if (r.Number(*c, At(where, "closeTo"), seq.closeTo) && seq.closeTo <= 0.f)
        r.Fail(At(where, "closeTo"), "must be a positive gap in metres");
    }
    // Only the form is checked here. The walk clip may be in a file that loads later, so
    // MissingClips checks that it exists.
    if (const json* w = Field(s, "walk")) {
      const json* clipName = w->is_object() ? Field(*w, "clip") : nullptr;
      const json* speed = w->is_object() ? Field(*w, "speed") : nullptr;
      if (!clipName || !clipName->is_string() || !speed ||
          !r.Number(*speed, At(where, "walk: speed"), seq.walkSpeed) || seq.walkSpeed <= 0.f)
        r.Fail(At(where, "walk"), "needs the walk cycle's \"clip\" and its positive \"speed\"");
      else
        seq.walk = clipName->get<std::string>();
    }
    loaded.push_back(std::move(seq));
  }
  if (!r.ok()) return false;
  // The last sequence of a clip wins, within a file as well as across files. The name is copied
  // first because moving the sequence takes its clip with it.
  for (PoseSequence& s : loaded) {
    std::string name = s.clip;
    sequences_[name] = std::move(s);
  }
  return true;
}

// Returns a pointer into the library, not a copy; loading the same clip again assigns over that
// object.
const PoseSequence* PoseLibrary::Find(std::string_view clip) const {
  auto it = sequences_.find(clip);
  return it == sequences_.end() ? nullptr : &it->second;
}

// The list names the exceptions, so an unknown controller counts as a figure, and with an empty
// list every controller does.
bool PoseLibrary::IsFigureController(std::string_view controller) const {
  return std::find(notFigures_.begin(), notFigures_.end(), controller) == notFigures_.end();
}

// Gives one entry per state, so a missing clip played by two states is listed twice.
std::vector<std::string> PoseLibrary::MissingClips(const AnimatorController& controller) const {
  std::vector<std::string> out;
  if (!IsFigureController(controller.name)) return out;
  for (const AnimatorState& s : controller.states)
    if (!Find(s.clip.name)) out.push_back(controller.name + ": " + s.clip.name);
  return out;
}

std::vector<std::string> PoseLibrary::MissingClips(const AnimationLibrary& animations) const {
  std::vector<std::string> out;
  for (const std::string& name : animations.names())
    if (auto c = animations.Find(name)) {
      auto missing = MissingClips(*c);
      out.insert(out.end(), missing.begin(), missing.end());
    }
  // Walk cycles are named by sequences rather than by controller states, so they need a check of
  // their own.
  for (const auto& [clip, seq] : sequences_)
    if (!seq.walk.empty() && !Find(seq.walk)) out.push_back(clip + ": walk " + seq.walk);
  return out;
}

}  // namespace gp

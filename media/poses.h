#pragma once
// The figures' pose library: a humanoid skeleton of fifteen parts and one pose sequence per
// animation clip, keyed by normalized time. Loaded from `assets/poses/` (written by
// tools/make_poses.py); a bad file is reported (file, place, field) and skipped.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/animation/controller.h"
#include "platform/engine/math.h"

namespace gp {

class AnimationLibrary;

enum class BodyPart : int {
  Pelvis,
  Chest,
  Head,
  UpperArmL,
  ForearmL,
  HandL,
  UpperArmR,
  ForearmR,
  HandR,
  ThighL,
  ShinL,
  FootL,
  ThighR,
  ShinR,
  FootR,
};
inline constexpr int kBodyParts = 15;
/// "pelvis", "chest", ... "footR": the names the pose files use.
std::string_view PartName(BodyPart part);
/// -1 for a name that is not a part.
int FindPart(std::string_view name);

struct SkeletonPart {
  int parent = -1;     // -1 for the pelvis
  Vec3 joint{0.f};     // where it hangs, in the parent's frame
  Vec3 bone{0.f};      // from its joint to its far end, in its own frame
  float radius = 0.f;  // the part is a capsule round the bone
};

struct Skeleton {
  float height = 1.8f;  // the figure the lengths are for
  std::array<SkeletonPart, kBodyParts> parts{};
};

/// A body's local pose: the pelvis offset from the object's origin (feet level), the whole
/// body's turn and each part's turn relative to its parent.
struct Pose {
  Vec3 root{0.f};
  Quat turn{1.f, 0.f, 0.f, 0.f};
  std::array<Quat, kBodyParts> joints;
  Pose() { joints.fill(Quat{1.f, 0.f, 0.f, 0.f}); }
};

struct PoseKey {
  float t = 0.f;  // normalized clip time, 0..1
  Pose pose;
  bool air = false;  // meant to be off the mat (a thrown body)
};

/// A hand that holds a part of the partner's body for a stretch of the clip.
struct Grip {
  float from = 0.f, to = 0.f;  // normalized clip time
  BodyPart hand = BodyPart::HandR;
  BodyPart part = BodyPart::Chest;
};

struct PoseSequence {
  std::string clip;
  bool loop = false;
  std::vector<PoseKey> keys;  // sorted by t, at least one
  std::vector<Grip> grips;
  /// Two-person clips: the gap (metres between the pair's origins) the keys were posed for.
  float closeTo = 0.f;
  /// A standing clip that turns into this walk cycle as the body moves at `walkSpeed` m/s.
  std::string walk;
  float walkSpeed = 0.f;

  /// The pose at `normalizedTime`: wrapped for a loop, held at the ends otherwise.
  Pose Sample(float normalizedTime) const;
  bool InGrip(const Grip& g, float normalizedTime) const;
  float Wrap(float normalizedTime) const;
};

/// Joint-by-joint blend: `w` = 0 is `a`, 1 is `b`.
Pose Blend(const Pose& a, const Pose& b, float w);

class PoseLibrary {
 public:
  /// Loads `skeleton.json` and every other `*.json` in `directory`; false when the directory or
  /// its skeleton is unusable. Sequence files with errors are skipped, the rest load.
  bool LoadDirectory(const std::filesystem::path& directory);
  /// One file of sequences (or the skeleton, when it has "parts").
  bool LoadText(std::string_view text, std::string_view source);

  const Skeleton& skeleton() const { return skeleton_; }
  /// Null when the clip has no sequence.
  const PoseSequence* Find(std::string_view clip) const;
  std::size_t size() const { return sequences_.size(); }
  const std::vector<AssetError>& errors() const { return errors_; }
  /// Controllers that animate things other than bodies (buttons, the camera, the ring).
  bool IsFigureController(std::string_view controller) const;

  /// "controller: clip" for every clip a figure's controller in `animations` names that has no
  /// sequence here.
  std::vector<std::string> MissingClips(const AnimationLibrary& animations) const;
  std::vector<std::string> MissingClips(const AnimatorController& controller) const;

 private:
  bool LoadSkeleton(const nlohmann::json& root, std::string_view source);
  bool LoadSequences(const nlohmann::json& root, std::string_view source);

  Skeleton skeleton_;
  std::vector<std::string> notFigures_;
  std::map<std::string, PoseSequence, std::less<>> sequences_;
  std::vector<AssetError> errors_;
};

}  // namespace gp

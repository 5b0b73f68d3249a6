#pragma once
// Where each part of an animated body is now: the animator's clips sampled from the pose
// library and blended by the weights it reports, placed on the body's transform, two-person
// pairs closed to the gap their clips were posed for, gripping hands reached to the partner's
// body, and every body kept on the mat. Reads the game, never writes it.
#include <array>
#include <functional>
#include <vector>

#include "media/poses.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"

namespace gp {

/// A wrestler's own size: the library's skeleton scaled to `height`, its parts thickened by
/// `bulk`.
struct FigureBuild {
  float height = 1.8f;
  float bulk = 1.f;
};

/// One part as a capsule in world space: the bone from `from` to `to`, `radius` round it.
struct PosedPart {
  Vec3 from{0.f}, to{0.f};
  float radius = 0.f;
  Quat rotation{1.f, 0.f, 0.f, 0.f};  // the part's frame (its bone turned by it)
};

/// A clip the figure's pose came from, with its weight.
struct PoseLayer {
  const PoseSequence* sequence = nullptr;
  float normalizedTime = 0.f;
  float weight = 0.f;
};

struct PosedFigure {
  GameObject* object = nullptr;
  std::array<PosedPart, kBodyParts> parts{};
  std::vector<PoseLayer> layers;
  float ground = 0.f;     // the mat under it (its object's height)
  Vec3 shift{0.f};        // moved this far to close a two-person pair
  int partner = -1;       // index in the scene's figures, or -1
  bool gripping = false;  // a hand reached for the partner this frame

  const PosedPart& part(BodyPart p) const { return parts[static_cast<int>(p)]; }
  /// The lowest point of its surface.
  float Lowest() const;
  /// The heaviest layer's clip ("" without one).
  std::string_view clip() const;
};

/// Shortest distance between the surfaces of two parts (0 when they touch or overlap).
float SurfaceDistance(const PosedPart& a, const PosedPart& b);
/// The shortest distance from `part`'s surface to any part of `body`.
float SurfaceDistance(const PosedPart& part, const PosedFigure& body);

/// The animator's local pose now, and the layers it came from. A clip without a sequence
/// stands in the rest pose (logged once per clip).
Pose AnimatorPose(const PoseLibrary& library, const Animator& animator,
                  std::vector<PoseLayer>* layers = nullptr);

/// The parts of `pose` on `transform`, for a body of `build`.
PosedFigure PlacePose(const Skeleton& skeleton, const Pose& pose, const Transform& transform,
                      const FigureBuild& build = {});

/// Every active body whose enabled animator plays a figure's controller, posed and paired.
/// `build` gives each body its size (the default build when empty).
std::vector<PosedFigure> PoseScene(const Engine& engine, const PoseLibrary& library,
                                   const std::function<FigureBuild(const GameObject&)>& build = {});

}  // namespace gp

#pragma once
// A wrestler's looks, and the plain figure the window draws when no pose library is at hand: a
// humanoid of sixteen parts built from the wrestler's own colours and sizes, posed by joint
// angles. The poses of the clips come from the pose library (media/poses.h), drawn by
// render/figure_pose_draw.h.
#include <vector>

#include "platform/engine/math.h"
#include "render/draw_list.h"

namespace render {

/// What tells one wrestler from another at a glance.
struct FigureLook {
  gp::Vec3 skin{0.86f, 0.66f, 0.52f};
  gp::Vec3 hair{0.15f, 0.1f, 0.08f};
  gp::Vec3 trunks{0.8f, 0.1f, 0.1f};
  gp::Vec3 boots{0.1f, 0.1f, 0.1f};
  /// Knee pads, wrist tape, the trunks' stripe.
  gp::Vec3 accent{0.95f, 0.85f, 0.2f};
  /// Standing height in metres.
  float height = 1.85f;
  /// 1 is an athletic build; 1.3 a heavyweight, 0.85 a lean one.
  float bulk = 1.f;
};

/// Joint angles in degrees (x pitches forward, y turns, z leans sideways) and where the body's
/// root sits relative to the object. Zero everywhere is standing straight, arms down.
struct Pose {
  gp::Vec3 rootOffset{0.f};
  /// The whole body turned about the feet: x = -90 lies on the back, 90 face down.
  gp::Vec3 rootTilt{0.f};
  gp::Vec3 spine{0.f}, neck{0.f};
  gp::Vec3 shoulder[2]{};  // left, right
  float elbow[2]{0.f, 0.f};
  gp::Vec3 hip[2]{};
  float knee[2]{0.f, 0.f};
};

/// The figure's parts in world space, appended to `out`. `root` is the body's world matrix
/// (feet at its origin, facing +z).
void AddFigure(const FigureLook& look, const Pose& pose, const gp::Mat4& root,
               std::vector<Solid>& out);

}  // namespace render

#pragma once
// Reads the world the engine has just finished into a draw list: the ring and its surroundings,
// the wrestlers, the crowd, the markers and the effects, through the scene's main camera. What
// is drawn, and how, comes from the objects' gp::Drawing (platform/render/drawing.h) alone; the
// draw list is the one thing the reading gives. It only reads, so a run plays out the same with
// or without a window.
#include <string_view>

#include "media/poses.h"
#include "render/draw_list.h"
#include "render/figure.h"

namespace gp {
class Engine;
}  // namespace gp

namespace render {

/// What the game says about how its wrestlers look. The front-end knows nothing of the roster;
/// the program hands it this.
class Looks {
 public:
  virtual ~Looks() = default;
  /// The look a figure's drawing names (gp::Drawing::look), or null for a key that is no
  /// wrestler's.
  virtual const FigureLook* Wrestler(std::string_view look) const = 0;
  /// The wrestler a portrait sprite shows ("wrestler_3", "E2"), or null.
  virtual const FigureLook* Portrait(std::string_view sprite) const = 0;
};

struct ReadOptions {
  const Looks* looks = nullptr;
  float aspect = 16.f / 9.f;
  /// Where the figures' poses come from, by the clips their animators play (assets/poses,
  /// written with the controllers by tools/make_poses.py). Without it, or for a clip it has no
  /// pose for, a figure stands.
  const gp::PoseLibrary* library = nullptr;
};

WorldView ReadWorld(const gp::Engine& engine, const ReadOptions& options);

/// A look for a body the game gave none, the same for the same key every time.
FigureLook FallbackLook(std::string_view key);
/// A fan's look: made up from his key as FallbackLook, his height his own.
FigureLook FanLook(std::string_view key);

/// Whether a fan standing with his feet at `feet` is left out of the picture seen from `eye`:
/// when the lens is so near him that he would fill it, or when he stands between the lens and
/// the middle of one of the `wrestlers`.
bool FanInTheWay(const gp::Vec3& eye, const gp::Vec3& feet, const std::vector<gp::Vec3>& wrestlers);

}  // namespace render

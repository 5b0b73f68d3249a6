#pragma once
// What one frame of the world is made of, read from the engine before any GL call: plain data,
// so the reading can be tested without a window.
#include <vector>

#include "platform/engine/math.h"

namespace render {

enum class Shape { Box, Sphere, Cylinder, Cone, Tile, Disc, Quad };
inline constexpr int kShapeCount = 7;

/// A unit shape (box and sphere span -0.5..0.5, cylinder and cone stand on y = 0 up to 1 with
/// radius 0.5, tile and disc lie flat on y = 0 within -0.5..0.5 facing up, the quad stands on
/// z = 0 within -0.5..0.5 facing +z, seen from its front only) placed by `model`.
/// Big flat surfaces under the lights are tiles and discs: they are lit at their vertices, and
/// these have enough of them for the light to fall off across the surface.
struct Solid {
  Shape shape = Shape::Box;
  gp::Mat4 model{1.f};
  gp::Vec4 color{1.f};
  /// Throws a shadow on the mat or the floor below it.
  bool shadow = false;
  /// Scenery round the ring (floor, stands, barricade, truss), most of it behind what stands in
  /// front: drawn after everything else, so the covered part costs no shading.
  bool backdrop = false;
  /// Part of a wrestler, a fan or a marker: what the lens films, never what stands in its way.
  bool figure = false;
};

/// A glowing point of an effect, faced to the camera.
struct Spark {
  gp::Vec3 position{0.f};
  float size = 0.1f;
  gp::Vec4 color{1.f};
};

/// The soft shadow under a figure: an oval on the first surface under its feet, `length` along
/// the line between the feet and `width` across it, fainter the higher the feet are off it.
struct Blob {
  gp::Vec3 feet{0.f};
  /// Along the line from one foot to the other, on the ground.
  gp::Vec3 along{1.f, 0.f, 0.f};
  float length = 0.35f, width = 0.28f;
  /// The surface it lies on, once the reading knows them all.
  float ground = 0.f;
};

/// A flat surface shadows fall on: the rectangle [minX, maxX] x [minZ, maxZ] at height y.
struct ShadowPlane {
  float y = 0.f;
  float minX = -1e9f, maxX = 1e9f, minZ = -1e9f, maxZ = 1e9f;
  bool Contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
};

struct WorldView {
  bool hasCamera = false;
  gp::Mat4 view{1.f}, projection{1.f};
  gp::Vec3 eye{0.f};
  gp::Vec4 sky{0.05f, 0.05f, 0.08f, 1.f};
  std::vector<Solid> solids;
  std::vector<Spark> sparks;
  /// Lights that always glow, whatever falls on them: the lamps' lenses, a car's lamps.
  std::vector<Spark> glows;
  /// Highest first; a caster falls on the first one under it.
  std::vector<ShadowPlane> shadowPlanes;
  /// One under each figure's feet; a figure's own parts throw no shadow.
  std::vector<Blob> blobs;
  /// Figures drawn (fighters, actors, partners, fans), for tests and the log.
  int figures = 0;
};

}  // namespace render

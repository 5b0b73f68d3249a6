#pragma once
// The unit shapes the world is built from, as plain vertex and index arrays (position and
// normal per vertex, triangles wound counter-clockwise seen from outside), so they can be
// checked without a GL context. A software rasterizer pays for every triangle, so each shape
// has as few as its look needs, and a coarser twin for shadows and sparks.
#include <vector>

#include "render/draw_list.h"

namespace render {

struct MeshData {
  /// x, y, z, nx, ny, nz per vertex.
  std::vector<float> vertices;
  std::vector<unsigned> indices;
  std::size_t vertexCount() const { return vertices.size() / 6; }
  std::size_t triangleCount() const { return indices.size() / 3; }
};

/// The shape as Solid describes it (box and sphere -0.5..0.5, cylinder and cone on y = 0 up to
/// 1 with radius 0.5, tile and pool flat on y = 0 within -0.5..0.5 facing up).
MeshData UnitMesh(Shape shape);
/// The same outline with fewer triangles, for what is drawn flat (shadows, sparks).
MeshData CoarseMesh(Shape shape);

}  // namespace render

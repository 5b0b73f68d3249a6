// The unit shapes the world is drawn with: the window culls back faces, so a triangle wound the
// wrong way or a missing one is a hole in the picture; and the shadows' coarse twins must keep
// the outline with no more triangles than the shape itself.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include <glm/glm.hpp>

#include "render/meshes.h"

namespace {

using render::MeshData;
using render::Shape;

struct ShapeCase {
  Shape shape;
  const char* name;
  bool closed;
  gp::Vec3 inside;  // a point inside a closed shape, which every face looks away from
  gp::Vec3 low, high;
};

const ShapeCase kShapes[] = {
    {Shape::Box, "box", true, {0, 0, 0}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {Shape::Sphere, "sphere", true, {0, 0, 0}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {Shape::Cylinder, "cylinder", true, {0, 0.5f, 0}, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
    {Shape::Cone, "cone", true, {0, 0.25f, 0}, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
    {Shape::Tile, "tile", false, {0, -1, 0}, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
    {Shape::Disc, "disc", false, {0, -1, 0}, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
    {Shape::Quad, "quad", false, {0, 0, -1}, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
};

gp::Vec3 Position(const MeshData& m, unsigned i) {
  return {m.vertices[i * 6], m.vertices[i * 6 + 1], m.vertices[i * 6 + 2]};
}
gp::Vec3 Normal(const MeshData& m, unsigned i) {
  return {m.vertices[i * 6 + 3], m.vertices[i * 6 + 4], m.vertices[i * 6 + 5]};
}

void CheckMesh(const ShapeCase& c, const MeshData& m, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_GT(m.triangleCount(), 0u);
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (std::size_t v = 0; v < m.vertexCount(); ++v) {
    const gp::Vec3 p = Position(m, static_cast<unsigned>(v));
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(p[k], c.low[k] - 1e-5f) << "vertex " << v;
      EXPECT_LE(p[k], c.high[k] + 1e-5f) << "vertex " << v;
    }
    EXPECT_NEAR(glm::length(Normal(m, static_cast<unsigned>(v))), 1.f, 1e-4f) << "vertex " << v;
  }
  // Edges by position (a box's faces have vertices of their own): in a closed shape each edge
  // is walked once each way by the two faces that share it.
  std::map<std::tuple<int, int, int, int, int, int>, int> edges;
  const auto key = [](gp::Vec3 a, gp::Vec3 b) {
    const auto q = [](float x) { return static_cast<int>(std::lround(x * 10000.f)); };
    return std::make_tuple(q(a.x), q(a.y), q(a.z), q(b.x), q(b.y), q(b.z));
  };
  for (std::size_t t = 0; t < m.triangleCount(); ++t) {
    const unsigned i[3] = {m.indices[t * 3], m.indices[t * 3 + 1], m.indices[t * 3 + 2]};
    for (unsigned k : i) ASSERT_LT(k, m.vertexCount()) << "triangle " << t;
    const gp::Vec3 a = Position(m, i[0]), b = Position(m, i[1]), d = Position(m, i[2]);
    const gp::Vec3 face = glm::cross(b - a, d - a);
    ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << t << " has no area";
    const gp::Vec3 centroid = (a + b + d) / 3.f;
    EXPECT_GT(glm::dot(face, centroid - c.inside), 0.f) << "triangle " << t << " faces inwards";
    for (unsigned k : i)
      EXPECT_GT(glm::dot(face, Normal(m, k)), 0.f)
          << "triangle " << t << " is lit from the wrong side at vertex " << k;
    const gp::Vec3 corners[3] = {a, b, d};
    for (int k = 0; k < 3; ++k) ++edges[key(corners[k], corners[(k + 1) % 3])];
  }
  if (!c.closed) return;
  for (const auto& [edge, count] : edges) {
    const auto& [ax, ay, az, bx, by, bz] = edge;
    const auto back = edges.find(std::make_tuple(bx, by, bz, ax, ay, az));
    EXPECT_EQ(count, 1) << "an edge is walked twice the same way";
    ASSERT_NE(back, edges.end()) << "a hole at the edge (" << ax << "," << ay << "," << az << ")-("
                                 << bx << "," << by << "," << bz << ")";
    EXPECT_EQ(back->second, 1);
  }
}

TEST(Meshes, EveryShapeIsWoundOutwardsLitOnItsOutsideAndClosedWhereItIsASolid) {
  for (const ShapeCase& c : kShapes) {
    CheckMesh(c, render::UnitMesh(c.shape), c.name);
    CheckMesh(c, render::CoarseMesh(c.shape), std::string(c.name) + " (coarse)");
  }
}

TEST(Meshes, TheCoarseTwinSpansTheSameShapeWithNoMoreTriangles) {
  for (const ShapeCase& c : kShapes) {
    SCOPED_TRACE(c.name);
    const MeshData fine = render::UnitMesh(c.shape), coarse = render::CoarseMesh(c.shape);
    EXPECT_LE(coarse.triangleCount(), fine.triangleCount());
    // The outline reaches the shape's full extent every way it has one, or the shadow would be
    // too small.
    for (int axis : {0, 1, 2}) {
      if (c.high[axis] - c.low[axis] < 0.5f) continue;  // flat that way
      float lo = 1, hi = -1;
      for (std::size_t v = 0; v < coarse.vertexCount(); ++v) {
        lo = std::min(lo, Position(coarse, static_cast<unsigned>(v))[axis]);
        hi = std::max(hi, Position(coarse, static_cast<unsigned>(v))[axis]);
      }
      EXPECT_GT(hi - lo, 0.85f) << "axis " << axis;
    }
  }
}

TEST(Meshes, FlatSurfacesHaveVerticesInsideThemForTheLightToFallOffAcross) {
  // Light is worked out per vertex: a floor with only its rim would be one flat colour.
  for (Shape shape : {Shape::Tile, Shape::Disc}) {
    const MeshData m = render::UnitMesh(shape);
    int inner = 0;
    for (std::size_t v = 0; v < m.vertexCount(); ++v) {
      const gp::Vec3 p = Position(m, static_cast<unsigned>(v));
      if (std::abs(p.x) < 0.2f && std::abs(p.z) < 0.2f) ++inner;
    }
    EXPECT_GE(inner, 9) << static_cast<int>(shape);
  }
}

}  // namespace

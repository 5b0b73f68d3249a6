/*
 * Generates vertex and index lists for simple shapes one unit in size. Each shape function fills a
 * Builder, adding vertices first and then joining them by index into triangles that run
 * counter-clockwise seen from the side their normals face. Vertices are shared across smooth
 * surfaces and repeated where a hard edge needs two normals. The two public functions call the
 * same shape functions with different ring, segment and cell counts, building a new mesh on every
 * call.
 */
#include "render/meshes.h"

#include <cmath>

#include <glm/glm.hpp>

namespace render {
namespace {

constexpr float kPi = 3.14159265f;

// A vertex is six floats, position then normal. Indices follow the order of adding, which the at()
// helpers below count on.
struct Builder {
  MeshData mesh;
  unsigned Vertex(gp::Vec3 p, gp::Vec3 n) {
    mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    return static_cast<unsigned>(mesh.vertexCount() - 1);
  }
  void Triangle(unsigned a, unsigned b, unsigned c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
};

MeshData Box() {
  Builder b;
  const gp::Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const gp::Vec3& n : normals) {
    // u must be square to n, so the top and bottom faces take x and the others y. With v = n x u,
    // the corners run counter-clockwise from outside: for n = (1, 0, 0), v is (0, 0, 1) and corner
    // 0 is (0.5, -0.5, -0.5).
    const gp::Vec3 u = std::abs(n.y) > 0.5f ? gp::Vec3{1, 0, 0} : gp::Vec3{0, 1, 0};
    const gp::Vec3 v = glm::cross(n, u);
    unsigned corner[4];
    for (int i = 0; i < 4; ++i) {
      const float s = (i == 1 || i == 2) ? 1.f : -1.f, t = (i >= 2) ? 1.f : -1.f;
      corner[i] = b.Vertex((n + u * s + v * t) * 0.5f, n);
    }
    b.Triangle(corner[0], corner[1], corner[2]);
    b.Triangle(corner[0], corner[2], corner[3]);
  }
  return b.mesh;
}

// One face, two triangles: what is only ever seen from in front (a fan in the stands).
MeshData Quad() {
  Builder b;
  const gp::Vec3 n{0, 0, 1};
  const unsigned a = b.Vertex({-0.5f, -0.5f, 0}, n), c = b.Vertex({0.5f, -0.5f, 0}, n);
  const unsigned d = b.Vertex({0.5f, 0.5f, 0}, n), e = b.Vertex({-0.5f, 0.5f, 0}, n);
  b.Triangle(a, c, d);
  b.Triangle(a, d, e);
  return b.mesh;
}

// Latitude rings from the north pole down; one vertex at each pole.
MeshData Sphere(int rings, int segments) {
  Builder b;
  const unsigned north = b.Vertex({0, 0.5f, 0}, {0, 1, 0});
  // Rings 0 and `rings` would collapse onto the poles, so they are left out: 6 rings of 12
  // segments give 5 x 12 + 2 = 62 vertices.
  for (int r = 1; r < rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      const float th = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const gp::Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
      b.Vertex(n * 0.5f, n);
    }
  }
  const unsigned south = b.Vertex({0, -0.5f, 0}, {0, -1, 0});
  const auto at = [&](int r, int s) {
    // Index 0 is the north pole, hence the 1. The modulo closes the ring: with 12 segments, at(2,
    // 12) is 13, the same as at(2, 0).
    return 1u + static_cast<unsigned>((r - 1) * segments + (s % segments));
  };
  for (int s = 0; s < segments; ++s) {
    b.Triangle(north, at(1, s + 1), at(1, s));
    for (int r = 1; r < rings - 1; ++r) {
      b.Triangle(at(r, s), at(r, s + 1), at(r + 1, s + 1));
      b.Triangle(at(r, s), at(r + 1, s + 1), at(r + 1, s));
    }
    b.Triangle(south, at(rings - 1, s), at(rings - 1, s + 1));
  }
  return b.mesh;
}

// Stands on y = 0 up to 1; a cone when the top radius is 0.
MeshData Cylinder(float top, int segments) {
  Builder b;
  // The radius lost over the unit height, which is also the side normal's upward tilt: 0 for a
  // straight cylinder, 0.5 for a cone.
  const float slope = 0.5f - top * 0.5f;
  std::vector<unsigned> low, high;
  for (int s = 0; s < segments; ++s) {
    const float th = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const float c = std::cos(th), sn = std::sin(th);
    const gp::Vec3 n = glm::normalize(gp::Vec3{c, slope, sn});
    low.push_back(b.Vertex({c * 0.5f, 0, sn * 0.5f}, n));
    // For a cone these all sit on the apex but keep separate normals, so the shading still turns
    // around it.
    high.push_back(b.Vertex({c * 0.5f * top, 1, sn * 0.5f * top}, n));
  }
  for (int s = 0; s < segments; ++s) {
    const int t = (s + 1) % segments;
    if (top > 0.f) b.Triangle(low[s], high[s], high[t]);  // a cone's apex needs one a side
    b.Triangle(low[s], high[t], low[t]);
  }
  // Caps need their own rim vertices, as their normals point straight down or up. A cone has no
  // top cap.
  for (int cap = 0; cap < 2; ++cap) {
    const float rad = cap ? 0.5f * top : 0.5f;
    if (rad <= 0.f) continue;
    const float y = static_cast<float>(cap);
    const gp::Vec3 n{0, cap ? 1.f : -1.f, 0};
    const unsigned centre = b.Vertex({0, y, 0}, n);
    std::vector<unsigned> rim;
    for (int s = 0; s < segments; ++s) {
      const float th = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      rim.push_back(b.Vertex({std::cos(th) * rad, y, std::sin(th) * rad}, n));
    }
    for (int s = 0; s < segments; ++s) {
      const int t = (s + 1) % segments;
      // Growing angles go from x towards z, clockwise seen from above, so the top cap takes its
      // rim in reverse.
      if (cap)
        b.Triangle(centre, rim[t], rim[s]);
      else
        b.Triangle(centre, rim[s], rim[t]);
    }
  }
  return b.mesh;
}

// A flat square facing up, cut into cells so per-vertex light can fall off across it.
MeshData Tile(int cells) {
  Builder b;
  // A row has one more point than cells: for 8 cells, at(1, 0) is 9 and the grid holds 81
  // vertices.
  const auto at = [cells](int i, int j) { return static_cast<unsigned>(i * (cells + 1) + j); };
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j)
      b.Vertex({static_cast<float>(j) / static_cast<float>(cells) - 0.5f, 0,
                static_cast<float>(i) / static_cast<float>(cells) - 0.5f},
               {0, 1, 0});
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      b.Triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
      b.Triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
    }
  return b.mesh;
}

// A flat disc facing up, its rings closer together near the centre, where the lights fall off.
MeshData Disc(int rings, int segments) {
  Builder b;
  const unsigned centre = b.Vertex({0, 0, 0}, {0, 1, 0});
  const auto at = [segments](int r, int s) {
    return 1u + static_cast<unsigned>((r - 1) * segments + (s % segments));
  };
  for (int r = 1; r <= rings; ++r) {
    const float k = static_cast<float>(r) / static_cast<float>(rings);
    // Squaring k crowds the rings inwards: of 10 rings, the first has radius 0.005, the fifth
    // 0.125 and the last 0.5.
    const float rad = 0.5f * k * k;
    for (int s = 0; s < segments; ++s) {
      const float th = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      b.Vertex({std::cos(th) * rad, 0, std::sin(th) * rad}, {0, 1, 0});
    }
  }
  for (int s = 0; s < segments; ++s) {
    b.Triangle(centre, at(1, s + 1), at(1, s));
    // With a single ring this loop does nothing, and the fan around the centre is the whole disc.
    for (int r = 1; r < rings; ++r) {
      b.Triangle(at(r, s), at(r, s + 1), at(r + 1, s + 1));
      b.Triangle(at(r, s), at(r + 1, s + 1), at(r + 1, s));
    }
  }
  return b.mesh;
}

}  // namespace

MeshData UnitMesh(Shape shape) {
  switch (shape) {
    case Shape::Box:
      return Box();
    case Shape::Sphere:
      return Sphere(6, 12);
    case Shape::Cylinder:
      return Cylinder(1.f, 12);
    case Shape::Cone:
      return Cylinder(0.f, 12);
    case Shape::Tile:
      return Tile(8);
    case Shape::Disc:
      return Disc(10, 32);
    case Shape::Quad:
      return Quad();
  }
  return Box();
}

// The sphere drops from 120 triangles to 48 and the tile from 128 to 2, which leaves the tile only
// its four corners for per-vertex light. Box and quad are the same as in UnitMesh.
MeshData CoarseMesh(Shape shape) {
  switch (shape) {
    case Shape::Box:
      return Box();
    case Shape::Sphere:
      return Sphere(4, 8);
    case Shape::Cylinder:
      return Cylinder(1.f, 6);
    case Shape::Cone:
      return Cylinder(0.f, 6);
    case Shape::Tile:
      return Tile(1);
    case Shape::Disc:
      return Disc(1, 12);
    case Shape::Quad:
      return Quad();
  }
  // Reached only by a value that matches no case above.
  return Box();
}

}  // namespace render

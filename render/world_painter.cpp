#include "render/world_painter.h"

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

namespace render {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
  vec4 w = iModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(iModel) * aNormal;
  vColor = iColor;
  gl_Position = uViewProj * w;
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uLight;
uniform vec3 uEye;
uniform vec3 uFog;
uniform int uFlat;
out vec4 frag;
void main() {
  if (uFlat == 1) { frag = vColor; return; }
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, uLight), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  // The ring's lights: brightest over the mat, falling off towards the stands.
  float spot = 0.5 + 0.5 * smoothstep(10.0, 2.5, length(vWorld.xz));
  vec3 c = vColor.rgb * (0.22 + 0.2 * sky + 0.75 * diffuse) * spot;
  vec3 v = normalize(uEye - vWorld);
  c += 0.12 * spot * pow(max(dot(n, normalize(uLight + v)), 0.0), 24.0);
  c = mix(c, uFog, smoothstep(16.0, 40.0, length(uEye - vWorld)));
  frag = vec4(c, vColor.a);
}
)";

constexpr float kPi = 3.14159265f;
const gp::Vec3 kLight = glm::normalize(gp::Vec3{0.35f, 1.f, -0.45f});

void Push(std::vector<float>& v, gp::Vec3 p, gp::Vec3 n) {
  v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

void BoxMesh(std::vector<float>& v, std::vector<unsigned>& idx) {
  const gp::Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const gp::Vec3& n : normals) {
    const gp::Vec3 a = std::abs(n.y) > 0.5f ? gp::Vec3{1, 0, 0} : gp::Vec3{0, 1, 0};
    const gp::Vec3 b = glm::cross(n, a);
    const unsigned base = static_cast<unsigned>(v.size() / 6);
    for (int i = 0; i < 4; ++i) {
      const float s = (i == 1 || i == 2) ? 1.f : -1.f, t = (i >= 2) ? 1.f : -1.f;
      Push(v, (n + a * s + b * t) * 0.5f, n);
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

void SphereMesh(std::vector<float>& v, std::vector<unsigned>& idx) {
  const int rings = 10, segments = 16;
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / rings;
    for (int s = 0; s <= segments; ++s) {
      const float th = 2 * kPi * static_cast<float>(s) / segments;
      const gp::Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
      Push(v, n * 0.5f, n);
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const unsigned a = static_cast<unsigned>(r * (segments + 1) + s);
      const unsigned b = a + segments + 1;
      idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
}

// Stands on y = 0 up to 1; a cone when the top radius is 0.
void CylinderMesh(std::vector<float>& v, std::vector<unsigned>& idx, float top) {
  const int segments = 16;
  const float slope = 0.5f - top * 0.5f;
  for (int s = 0; s <= segments; ++s) {
    const float th = 2 * kPi * static_cast<float>(s) / segments;
    const float c = std::cos(th), sn = std::sin(th);
    const gp::Vec3 n = glm::normalize(gp::Vec3{c, slope, sn});
    Push(v, {c * 0.5f, 0, sn * 0.5f}, n);
    Push(v, {c * 0.5f * top, 1, sn * 0.5f * top}, n);
  }
  for (int s = 0; s < segments; ++s) {
    const unsigned a = static_cast<unsigned>(s * 2);
    idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  for (int cap = 0; cap < 2; ++cap) {
    const float y = static_cast<float>(cap);
    const float rad = cap ? 0.5f * top : 0.5f;
    const gp::Vec3 n{0, cap ? 1.f : -1.f, 0};
    const unsigned centre = static_cast<unsigned>(v.size() / 6);
    Push(v, {0, y, 0}, n);
    for (int s = 0; s <= segments; ++s) {
      const float th = 2 * kPi * static_cast<float>(s) / segments;
      Push(v, {std::cos(th) * rad, y, std::sin(th) * rad}, n);
    }
    for (int s = 0; s < segments; ++s)
      idx.insert(idx.end(), {centre, centre + 1 + static_cast<unsigned>(s),
                             centre + 2 + static_cast<unsigned>(s)});
  }
}

// Flattens onto the plane y = h along the light.
gp::Mat4 Flatten(float h) {
  gp::Mat4 m{1.f};
  m[1][0] = -kLight.x / kLight.y;
  m[1][1] = 0.f;
  m[1][2] = -kLight.z / kLight.y;
  m[3][0] = kLight.x / kLight.y * h;
  m[3][1] = h + 0.004f;
  m[3][2] = kLight.z / kLight.y * h;
  return m;
}

}  // namespace

WorldPainter::WorldPainter() {
  program_ = std::make_unique<GlProgram>(LinkProgram(kVertex, kFragment, error_));
  if (!ok()) return;
  uViewProj_ = program_->Uniform("uViewProj");
  uLight_ = program_->Uniform("uLight");
  uEye_ = program_->Uniform("uEye");
  uFlat_ = program_->Uniform("uFlat");
  uFog_ = program_->Uniform("uFog");
  glGenBuffers(1, &instanceBuffer_);
  std::vector<float> v;
  std::vector<unsigned> i;
  BoxMesh(v, i);
  Build(meshes_[static_cast<int>(Shape::Box)], v, i);
  v.clear(), i.clear();
  SphereMesh(v, i);
  Build(meshes_[static_cast<int>(Shape::Sphere)], v, i);
  v.clear(), i.clear();
  CylinderMesh(v, i, 1.f);
  Build(meshes_[static_cast<int>(Shape::Cylinder)], v, i);
  v.clear(), i.clear();
  CylinderMesh(v, i, 0.f);
  Build(meshes_[static_cast<int>(Shape::Cone)], v, i);
}

WorldPainter::~WorldPainter() {
  for (Mesh& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  glDeleteBuffers(1, &instanceBuffer_);
}

void WorldPainter::Build(Mesh& mesh, const std::vector<float>& vertices,
                         const std::vector<unsigned>& indices) {
  glGenVertexArrays(1, &mesh.vao);
  glBindVertexArray(mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glGenBuffers(1, &mesh.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)),
               indices.data(), GL_STATIC_DRAW);
  mesh.indices = static_cast<GLsizei>(indices.size());
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (int c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(2 + c);
    glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(sizeof(float) * 4 * c));
    glVertexAttribDivisor(2 + c, 1);
  }
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(offsetof(Instance, color)));
  glVertexAttribDivisor(6, 1);
  glBindVertexArray(0);
}

void WorldPainter::DrawInstances(Shape shape, const std::vector<Instance>& list) {
  if (list.empty()) return;
  const Mesh& mesh = meshes_[static_cast<int>(shape)];
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)),
               list.data(), GL_STREAM_DRAW);
  glBindVertexArray(mesh.vao);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indices, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(list.size()));
}

void WorldPainter::Draw(const WorldView& view) {
  if (!ok() || !view.hasCamera) return;
  glUseProgram(program_->id());
  const gp::Mat4 viewProj = view.projection * view.view;
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(uLight_, 1, glm::value_ptr(kLight));
  glUniform3fv(uEye_, 1, glm::value_ptr(view.eye));
  glUniform3f(uFog_, view.sky.r, view.sky.g, view.sky.b);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);

  for (auto& b : batches_) b.clear();
  for (const Solid& s : view.solids)
    batches_[static_cast<int>(s.shape)].push_back({s.model, s.color});
  glUniform1i(uFlat_, 0);
  for (int k = 0; k < 4; ++k) DrawInstances(static_cast<Shape>(k), batches_[k]);

  // Shadows: each caster flattened onto the first plane under it, darkening a pixel once.
  for (auto& b : batches_) b.clear();
  const gp::Vec4 shade{0.f, 0.f, 0.f, 0.42f};
  for (const Solid& s : view.solids) {
    if (!s.shadow) continue;
    const gp::Vec3 at{s.model[3]};
    for (const ShadowPlane& plane : view.shadowPlanes) {
      if (!plane.Contains(at.x, at.z) || at.y < plane.y - 0.05f) continue;
      batches_[static_cast<int>(s.shape)].push_back({Flatten(plane.y) * s.model, shade});
      break;
    }
  }
  glUniform1i(uFlat_, 1);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, 0, 0xff);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -4.f);
  for (int k = 0; k < 4; ++k) DrawInstances(static_cast<Shape>(k), batches_[k]);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_STENCIL_TEST);

  // Sparks glow: added on top, facing nothing in particular (they are small balls).
  if (!view.sparks.empty()) {
    std::vector<Instance> sparks;
    sparks.reserve(view.sparks.size());
    for (const Spark& p : view.sparks)
      sparks.push_back(
          {glm::scale(glm::translate(gp::Mat4{1.f}, p.position), gp::Vec3{p.size}), p.color});
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    DrawInstances(Shape::Sphere, sparks);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace render

#include "render/world_painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "render/meshes.h"

namespace render {
namespace {

// The light of a vertex: ambient from the sky, the key light, the ring's lights brightest over
// the mat and falling off towards the stands, a small highlight, and fog far from the eye.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uLight;
uniform vec3 uEye;
uniform vec3 uFog;
out vec4 vColor;
void main() {
  vec4 w = iModel * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(iModel) * aNormal);
  float diffuse = max(dot(n, uLight), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  float spot = 0.5 + 0.5 * smoothstep(10.0, 2.5, length(w.xz));
  vec3 c = iColor.rgb * (0.22 + 0.2 * sky + 0.75 * diffuse) * spot;
  vec3 toEye = uEye - w.xyz;
  float far = length(toEye);
  vec3 v = toEye / max(far, 1e-4);
  c += 0.12 * spot * pow(max(dot(n, normalize(uLight + v)), 0.0), 24.0);
  vColor = vec4(mix(c, uFog, smoothstep(16.0, 40.0, far)), iColor.a);
  gl_Position = uViewProj * w;
}
)";

// Shadows and sparks: the instance's own colour.
const char* kFlatVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = iColor;
  gl_Position = uViewProj * (iModel * vec4(aPos, 1.0));
}
)";

const char* kFragment = R"(
in vec4 vColor;
out vec4 frag;
void main() { frag = vColor; }
)";

// Points from the surface towards the light, as the shader's dot(n, uLight) expects. Flatten
// divides by its y, which therefore has to stay above zero.
const gp::Vec3 kLight = glm::normalize(gp::Vec3{0.35f, 1.f, -0.45f});

// Nearest first: the order of the opaque shapes, what stands in the ring before the ring itself.
constexpr Shape kOpaqueOrder[] = {Shape::Sphere, Shape::Cylinder, Shape::Cone, Shape::Box,
                                  Shape::Quad,   Shape::Tile,     Shape::Disc};

// Flattens onto the plane y = h along the light.
gp::Mat4 Flatten(float h) {
  // glm indexes columns first, so m[1] says what a point's height adds to the result. With h = 0,
  // a point at (0, 2, 0) lands at x = -0.35 * 2 = -0.7 and z = 0.45 * 2 = 0.9, away from the
  // light.
  gp::Mat4 m{1.f};
  m[1][0] = -kLight.x / kLight.y;
  m[1][1] = 0.f;
  m[1][2] = -kLight.z / kLight.y;
  m[3][0] = kLight.x / kLight.y * h;
  // The small lift keeps the shadow from lying exactly in the plane that receives it, where the
  // two would flicker.
  m[3][1] = h + 0.004f;
  m[3][2] = kLight.z / kLight.y * h;
  return m;
}

// The six planes of the view's frustum, pointing in, to leave out what lies wholly outside it
// before the driver transforms a vertex of it: half the arena is behind the lens at any time.
struct Frustum {
  std::array<gp::Vec4, 6> planes;
  explicit Frustum(const gp::Mat4& m) {
    const auto row = [&](int i) { return gp::Vec4{m[0][i], m[1][i], m[2][i], m[3][i]}; };
    const gp::Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (gp::Vec4& p : planes) p /= std::max(glm::length(gp::Vec3{p}), 1e-6f);
  }
  // The unit shapes lie within half a unit of their middle, the standing ones half a unit up.
  bool Shows(const Solid& s) const {
    const bool standing = s.shape == Shape::Cylinder || s.shape == Shape::Cone;
    const gp::Vec3 centre{s.model * gp::Vec4{0.f, standing ? 0.5f : 0.f, 0.f, 1.f}};
    const float reach =
        0.8661f * std::max({glm::length(gp::Vec3{s.model[0]}), glm::length(gp::Vec3{s.model[1]}),
                            glm::length(gp::Vec3{s.model[2]})});
    for (const gp::Vec4& p : planes)
      if (glm::dot(gp::Vec3{p}, centre) + p.w < -reach) return false;
    return true;
  }
};

}  // namespace

WorldPainter::WorldPainter() {
  lit_ = std::make_unique<GlProgram>(LinkProgram(kLitVertex, kFragment, error_));
  // An early return leaves ok() false, which makes Draw do nothing; the GL names stay 0, and the
  // destructor's deletes ignore zeros.
  if (lit_->id() == 0) return;
  flat_ = std::make_unique<GlProgram>(LinkProgram(kFlatVertex, kFragment, error_));
  if (flat_->id() == 0) return;
  uLitViewProj_ = lit_->Uniform("uViewProj");
  uLight_ = lit_->Uniform("uLight");
  uEye_ = lit_->Uniform("uEye");
  uFog_ = lit_->Uniform("uFog");
  uFlatViewProj_ = flat_->Uniform("uViewProj");
  glGenBuffers(1, &instanceBuffer_);
  // The index doubles as the Shape value, so the enum has to run from 0 to kShapeCount - 1 without
  // gaps.
  for (int k = 0; k < kShapeCount; ++k) {
    Build(meshes_[static_cast<std::size_t>(k)], static_cast<Shape>(k), false);
    Build(coarse_[static_cast<std::size_t>(k)], static_cast<Shape>(k), true);
  }
}

WorldPainter::~WorldPainter() {
  for (auto* set : {&meshes_, &coarse_})
    for (Mesh& m : *set) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
  glDeleteBuffers(1, &instanceBuffer_);
}

void WorldPainter::Build(Mesh& mesh, Shape shape, bool coarse) {
  const MeshData data = coarse ? CoarseMesh(shape) : UnitMesh(shape);
  glGenVertexArrays(1, &mesh.vao);
  glBindVertexArray(mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // A vertex is six floats: position, then normal.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glGenBuffers(1, &mesh.ibo);
  // The vertex array records this binding, so DrawBatch gets the indices just by binding the
  // vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(unsigned)), data.indices.data(),
               GL_STATIC_DRAW);
  mesh.indices = static_cast<GLsizei>(data.indices.size());
  // Locations 2 to 5 take the model matrix's four columns and 6 the colour, advancing once per
  // instance. Their pointers are left to DrawBatch, since they depend on where a batch starts.
  for (GLuint c = 0; c < 5; ++c) {
    glEnableVertexAttribArray(2 + c);
    glVertexAttribDivisor(2 + c, 1);
  }
  glBindVertexArray(0);
}

void WorldPainter::Queue(const Mesh& mesh, std::vector<Instance>& list) {
  if (list.empty()) return;
  // Stored as an offset because instances_ may reallocate as it grows. With 7 instances already
  // queued and 3 in the list, the batch is first 7, count 3.
  batches_.push_back({&mesh, instances_.size(), list.size()});
  instances_.insert(instances_.end(), list.begin(), list.end());
  // Emptying the list lets the same per-shape lists serve the solids, the shadows and the sparks
  // in turn.
  list.clear();
}

void WorldPainter::DrawBatch(const Batch& batch) {
  glBindVertexArray(batch.mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // GL 3.3 has no base-instance draw, so the attribute pointers are moved to the batch's first
  // instance instead.
  const std::size_t base = batch.first * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + sizeof(float) * 4 * c));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->indices, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(batch.count));
  ++stats_.drawCalls;
  stats_.triangles += static_cast<long>(batch.mesh->indices / 3) * static_cast<long>(batch.count);
}

void WorldPainter::Draw(const WorldView& view) {
  stats_ = {};
  if (!ok() || !view.hasCamera) return;
  const gp::Mat4 viewProj = view.projection * view.view;
  instances_.clear();
  batches_.clear();

  // Opaque: what stands in front first, the scenery behind it last, each run nearest first.
  const auto nearestFirst = [&](std::vector<Instance>& list) {
    std::sort(list.begin(), list.end(), [&](const Instance& a, const Instance& b) {
      const gp::Vec3 da = gp::Vec3{a.model[3]} - view.eye, db = gp::Vec3{b.model[3]} - view.eye;
      return glm::dot(da, da) < glm::dot(db, db);
    });
  };
  std::size_t opaqueBatches = 0;
  const Frustum frustum(viewProj);
  for (bool backdrop : {false, true}) {
    for (const Solid& s : view.solids)
      if (s.backdrop == backdrop && frustum.Shows(s))
        sorted_[static_cast<std::size_t>(s.shape)].push_back({s.model, s.color});
    for (Shape shape : kOpaqueOrder) {
      auto& list = sorted_[static_cast<std::size_t>(shape)];
      nearestFirst(list);
      Queue(meshes_[static_cast<std::size_t>(shape)], list);
    }
    opaqueBatches = batches_.size();
  }

  // Shadows: each caster flattened onto the first plane under it, darkening a pixel once.
  const gp::Vec4 shade{0.f, 0.f, 0.f, 0.42f};
  for (const Solid& s : view.solids) {
    if (!s.shadow) continue;
    const gp::Vec3 at{s.model[3]};
    for (const ShadowPlane& plane : view.shadowPlanes) {
      if (!plane.Contains(at.x, at.z) || at.y < plane.y - 0.05f) continue;
      sorted_[static_cast<std::size_t>(s.shape)].push_back({Flatten(plane.y) * s.model, shade});
      ++stats_.shadowCasters;
      break;
    }
  }
  // The figures' blobs: a dark core, then a fainter rim round it (the stencil keeps the core
  // from being darkened twice), lighter the higher the feet are off the ground.
  auto& discs = sorted_[static_cast<std::size_t>(Shape::Disc)];
  for (const Blob& b : view.blobs) {
    const float fade = std::clamp(1.f - (b.feet.y - b.ground) / 1.5f, 0.25f, 1.f);
    gp::Mat4 m = glm::translate(gp::Mat4{1.f}, {b.feet.x, b.ground + 0.006f, b.feet.z});
    m = glm::rotate(m, std::atan2(-b.along.z, b.along.x), gp::Vec3{0, 1, 0});
    discs.push_back(
        {glm::scale(m, {1.4f * b.length, 1.f, 1.4f * b.width}), {0, 0, 0, 0.5f * fade}});
    discs.push_back({glm::scale(m, {2.f * b.length, 1.f, 2.f * b.width}), {0, 0, 0, 0.25f * fade}});
    ++stats_.shadowCasters;
  }
  for (int k = 0; k < kShapeCount; ++k)
    Queue(coarse_[static_cast<std::size_t>(k)], sorted_[static_cast<std::size_t>(k)]);
  const std::size_t shadowBatches = batches_.size();

  // Sparks glow: added on top (they are small balls).
  auto& sparks = sorted_[static_cast<std::size_t>(Shape::Sphere)];
  for (const auto* list : {&view.sparks, &view.glows})
    for (const Spark& p : *list)
      sparks.push_back(
          {glm::scale(glm::translate(gp::Mat4{1.f}, p.position), gp::Vec3{p.size}), p.color});
  Queue(coarse_[static_cast<std::size_t>(Shape::Sphere)], sparks);

  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
               instances_.data(), GL_STREAM_DRAW);

  glUseProgram(lit_->id());
  glUniformMatrix4fv(uLitViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(uLight_, 1, glm::value_ptr(kLight));
  glUniform3fv(uEye_, 1, glm::value_ptr(view.eye));
  glUniform3f(uFog_, view.sky.r, view.sky.g, view.sky.b);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // The view is left-handed: a face wound counter-clockwise seen from outside shows clockwise.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  std::size_t b = 0;
  for (; b < opaqueBatches; ++b) DrawBatch(batches_[b]);

  glUseProgram(flat_->id());
  glUniformMatrix4fv(uFlatViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  // Seen from above, a flattened caster's faces that met the light cover its whole shadow.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, 0, 0xff);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -4.f);
  for (; b < shadowBatches; ++b) DrawBatch(batches_[b]);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_STENCIL_TEST);

  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  for (; b < batches_.size(); ++b) DrawBatch(batches_[b]);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

}  // namespace render

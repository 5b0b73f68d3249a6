#pragma once
// Draws a WorldView: lit primitives, their shadows flattened onto the mat and the floor, and the
// effects' sparks. Mesa's software rasterizer is the driver many players have, so the drawing is
// shaped for it: light is worked out at the vertices and the pixels only take their colour,
// closed shapes show only their front faces, the nearest things are drawn first so the depth
// test spares the shading behind them, shadows are flattened coarse twins of their casters, and
// a frame's instances go to the GPU in one upload.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "render/draw_list.h"
#include "render/gl_util.h"

namespace render {

class WorldPainter {
 public:
  /// Needs a current GL 3.3 context; `error` says why when ok() is false.
  WorldPainter();
  ~WorldPainter();
  WorldPainter(const WorldPainter&) = delete;
  WorldPainter& operator=(const WorldPainter&) = delete;

  bool ok() const { return lit_ && lit_->id() != 0 && flat_ && flat_->id() != 0; }
  const std::string& error() const { return error_; }

  /// Into the current viewport, with depth and stencil cleared by the caller.
  void Draw(const WorldView& view);

  /// What the last frame asked of the driver, for benchmarks and tests.
  struct Stats {
    int drawCalls = 0;
    long triangles = 0;  // before culling
    int shadowCasters = 0;
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indices = 0;
  };
  struct Instance {
    gp::Mat4 model;
    gp::Vec4 color;
  };
  /// A run of the frame's instances drawn with one mesh.
  struct Batch {
    const Mesh* mesh = nullptr;
    std::size_t first = 0, count = 0;
  };
  void Build(Mesh& mesh, Shape shape, bool coarse);
  void Queue(const Mesh& mesh, std::vector<Instance>& list);
  void DrawBatch(const Batch& batch);

  std::unique_ptr<GlProgram> lit_, flat_;
  std::string error_;
  std::array<Mesh, kShapeCount> meshes_{}, coarse_{};
  GLuint instanceBuffer_ = 0;
  std::array<std::vector<Instance>, kShapeCount> sorted_;
  std::vector<Instance> instances_;
  std::vector<Batch> batches_;
  Stats stats_;
  GLint uLitViewProj_ = -1, uLight_ = -1, uEye_ = -1, uFog_ = -1, uFlatViewProj_ = -1;
};

}  // namespace render

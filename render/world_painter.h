#pragma once
// Draws a WorldView: lit primitives, their shadows flattened onto the mat and the floor, and the
// effects' sparks.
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

  bool ok() const { return program_ && program_->id() != 0; }
  const std::string& error() const { return error_; }

  /// Into the current viewport, with depth and stencil cleared by the caller.
  void Draw(const WorldView& view);

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indices = 0;
  };
  struct Instance {
    gp::Mat4 model;
    gp::Vec4 color;
  };
  void Build(Mesh& mesh, const std::vector<float>& vertices, const std::vector<unsigned>& indices);
  void DrawInstances(Shape shape, const std::vector<Instance>& list);

  std::unique_ptr<GlProgram> program_;
  std::string error_;
  std::array<Mesh, 4> meshes_{};
  GLuint instanceBuffer_ = 0;
  std::array<std::vector<Instance>, 4> batches_;
  GLint uViewProj_ = -1, uLight_ = -1, uEye_ = -1, uFlat_ = -1, uFog_ = -1;
};

}  // namespace render

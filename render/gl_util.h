#pragma once
// Small helpers over the GL every front end draws with: OpenGL 3.3 core through libepoxy in the
// desktop window, OpenGL ES 3.0 (WebGL2) in the browser. The painters keep to the calls and
// formats the two share, so they draw the same frame in both.
#if defined(GRAPPLORE_GLES)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace render {

/// The lines every shader is compiled after, chosen when the game is built: the version of the
/// build's GL and, for GLES, the default precisions. Shaders are written without them.
const char* ShaderHeader();

/// A linked program, or 0 with the compiler's message in `error`. The sources are GLSL 3.30 /
/// GLSL ES 3.00 bodies without a #version line; ShaderHeader() is put before each.
GLuint LinkProgram(const char* vertex, const char* fragment, std::string& error);

/// Owns one GL name and frees it with the context still current.
class GlProgram {
 public:
  GlProgram() = default;
  explicit GlProgram(GLuint id) : id_(id) {}
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram() {
    if (id_) glDeleteProgram(id_);
  }
  GLuint id() const { return id_; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace render

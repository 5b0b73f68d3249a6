#pragma once
// Small helpers over OpenGL 3.3 core, reached through libepoxy.
#include <epoxy/gl.h>

#include <string>

namespace render {

/// A linked program, or 0 with the compiler's message in `error`.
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

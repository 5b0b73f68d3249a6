/*
 * Turns a pair of shader sources into a linked GL program. Each stage is compiled behind the
 * build's header, then both are linked; the first step to fail deletes what was made so far and
 * returns 0 with its log in the error string. A GL context must be current throughout.
 */
#include "render/gl_util.h"

#include <vector>

namespace render {
namespace {

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  // GLSL wants #version ahead of any code, so the header is the first string; null lengths mean
  // both end in NUL.
  const char* parts[] = {ShaderHeader(), source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // A log length of 0 still leaves one zero byte, so the message is properly ended.
    std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
            log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

const char* ShaderHeader() {
#if defined(GRAPPLORE_GLES)
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
         "precision mediump sampler2D;\n";
#else
  return "#version 330 core\n";
#endif
}

GLuint LinkProgram(const char* vertex, const char* fragment, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // While attached, shaders are only marked here and go with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace render

/*
 * Turns shader sources into a linked GL program in two steps: link_program takes compile_stage's
 * results as they come, failed or not, and passes a failed stage's error on. On success the caller
 * owns the GL name returned.
 */
#include "gl_program.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vl_render {

vl::Result<GLuint, RenderError> compile_stage(GLenum stage, std::span<const char* const> sources, std::string_view what) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the terminating null and is 0 where there is no log; at least one
  // zeroed char keeps log.data() a valid string.
  std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  glDeleteShader(shader);
  return vl::Err(RenderError{"the " + std::string(what) + " shader does not compile", std::string(log.data()), {}});
}

vl::Result<GLuint, RenderError> link_program(vl::Result<GLuint, RenderError> vertex,
                                             vl::Result<GLuint, RenderError> fragment, std::string_view what) {
  if (!vertex || !fragment) {
    if (vertex) glDeleteShader(*vertex);
    if (fragment) glDeleteShader(*fragment);
    return vl::Err(!vertex ? vertex.error() : fragment.error());
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, *vertex);
  glAttachShader(program, *fragment);
  glLinkProgram(program);
  // A shader still attached is only marked for deletion and goes with the program, so this serves
  // both outcomes of the link.
  glDeleteShader(*vertex);
  glDeleteShader(*fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  char log[2048] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  glDeleteProgram(program);
  return vl::Err(RenderError{"the " + std::string(what) + " program does not link", std::string(log), {}});
}

}  // namespace vl_render

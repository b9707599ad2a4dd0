#include "gl_program.h"

#include <string>

namespace vl_render {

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

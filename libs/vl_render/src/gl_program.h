#pragma once
// Compiling a shader stage and linking a program from two, for the compositor's and the blur
// copy's shaders.

#include <span>
#include <string_view>

#include "gl.h"
#include "vl_core/result.h"
#include "vl_render/render_error.h"

namespace vl_render {

// One stage from its source texts, joined in their order. The failure reads "the `what` shader
// does not compile", with the compiler's log.
vl::Result<GLuint, RenderError> compile_stage(GLenum stage, std::span<const char* const> sources, std::string_view what);

// The stages are deleted whatever happens; a stage that did not compile gives its own error.
// The failure to link reads "the `what` program does not link".
vl::Result<GLuint, RenderError> link_program(vl::Result<GLuint, RenderError> vertex,
                                             vl::Result<GLuint, RenderError> fragment, std::string_view what);

}  // namespace vl_render

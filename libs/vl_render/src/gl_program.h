#pragma once
// Linking a program from two compiled stages, for the compositor's and the blur copy's shaders.

#include <string_view>

#include "gl.h"
#include "vl_core/result.h"
#include "vl_render/render_error.h"

namespace vl_render {

// The stages are deleted whatever happens; a stage that did not compile gives its own error.
// The failure to link reads "the `what` program does not link".
vl::Result<GLuint, RenderError> link_program(vl::Result<GLuint, RenderError> vertex,
                                             vl::Result<GLuint, RenderError> fragment, std::string_view what);

}  // namespace vl_render

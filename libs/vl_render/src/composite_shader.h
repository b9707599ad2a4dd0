#pragma once
// The one shader program that draws every quad of a frame, in nine modes.

#include <string>

#include "gl.h"
#include "vl_core/result.h"
#include "vl_render/render_error.h"

namespace vl_render {

// Uniform block binding of `Params` and the texture units of `tex` and `lut`.
inline constexpr GLuint kParamsBinding = 0;
inline constexpr GLint kTextureUnit = 0;
inline constexpr GLint kLutUnit = 1;

// Compiles and links the composite program in the current context, with its block binding
// and sampler units set.
vl::Result<GLuint, RenderError> compile_composite_program();

}  // namespace vl_render

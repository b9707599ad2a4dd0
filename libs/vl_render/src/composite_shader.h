#pragma once
// The one shader program that draws every quad of a frame, in nine modes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "gl.h"
#include "vl_core/result.h"
#include "vl_render/render_error.h"

namespace vl_render {

// Uniform block binding of `Params` and the texture units of `tex` and `lut`.
inline constexpr GLuint kParamsBinding = 0;
inline constexpr GLint kTextureUnit = 0;
inline constexpr GLint kLutUnit = 1;

// One compiled form of the shader text, with the drawing mode fixed. Software rasterisers
// run every branch of a shader for every pixel, so one program per mode (and per costly
// option within a mode) keeps a solid quad from paying for the blur and the grade.
struct ShaderVariant {
  std::uint32_t mode = 1;  // 0..8
  bool option = false;     // mode 1: the camera grade runs; mode 8: the picture is blurred
  friend bool operator==(const ShaderVariant&, const ShaderVariant&) = default;
};
inline constexpr std::size_t kShaderVariants = 18;
inline std::size_t variant_index(ShaderVariant v) { return v.mode * 2 + (v.option ? 1 : 0); }

// The variant that draws a quad with these values (any mode above 8 draws as mode 1).
ShaderVariant variant_for(std::uint32_t mode, std::uint32_t grade, float extra_x, float extra_y);

// Compiles and links a variant of the composite program in the current context, with its
// block binding and sampler units set.
vl::Result<GLuint, RenderError> compile_composite_program(ShaderVariant variant);

}  // namespace vl_render

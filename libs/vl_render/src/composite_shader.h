#pragma once
// The shader program that draws every quad of a frame, in nine modes, and a cheap one for the
// inside of an opaque picture.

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
// run every branch and every loop step of a shader for every pixel, so each mode gets its
// own program, and so does each value of the per-quad choice that decides its cost.
struct ShaderVariant {
  std::uint32_t mode = 1;    // 0..8
  std::uint32_t detail = 0;  // mode 1: 1 runs the camera grade; mode 8: 1 blurs the picture;
                             // modes 2 and 6: the number of stops or holes used, 0..8
  friend bool operator==(const ShaderVariant&, const ShaderVariant&) = default;
};
inline constexpr std::size_t kShaderVariants = 9 * 9;
inline std::size_t variant_index(ShaderVariant v) { return v.mode * 9 + v.detail; }

// The variant that draws a quad with these values (any mode above 8 draws as mode 1).
ShaderVariant variant_for(std::uint32_t mode, std::uint32_t grade, std::uint32_t stop_count,
                          float extra_x, float extra_y);

// Compiles and links a variant of the composite program in the current context, with its
// block binding and sampler units set.
vl::Result<GLuint, RenderError> compile_composite_program(ShaderVariant variant);

// The program for the inside of an opaque, ungraded picture (mode 1), where every pixel is
// covered whole: it writes what the composite program writes there, far more cheaply.
vl::Result<GLuint, RenderError> compile_opaque_picture_program();

// The inside of a sharp premultiplied picture (mode 8 without blur) where its edge's coverage is
// exactly 1: its texel times its alpha, as the composite program gives there, without the edge
// arithmetic. Drawn with the composite program's blending.
vl::Result<GLuint, RenderError> compile_premultiplied_inside_program();

}  // namespace vl_render

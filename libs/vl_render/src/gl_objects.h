#pragma once
// What the shared GPU handles hold: the EGL context and the GL objects made in it.

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gl.h"

namespace vl_render::detail {

struct GlContext {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  std::uint32_t max_texture_size = 0;
  std::uint32_t max_3d_texture_size = 0;
  std::uint32_t uniform_offset_alignment = 256;
  std::string renderer;

  GlContext() = default;
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;
  ~GlContext();
  bool make_current() const;
};

struct TextureObject {
  std::shared_ptr<GlContext> context;
  GLuint name = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string label;
  ~TextureObject();
};

struct LutObject {
  std::shared_ptr<GlContext> context;
  GLuint name = 0;
  std::uint32_t size = 0;
  std::string title;
  std::array<float, 3> domain_min{};
  std::array<float, 3> domain_max{};
  ~LutObject();
};

}  // namespace vl_render::detail

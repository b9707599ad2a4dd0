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

// Rows of pixels packed tightly, from the first byte: set before every upload and readback,
// since a shared context's other user may have changed the pixel-store state.
inline void use_packed_rows() {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_IMAGES, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

struct GlContext {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  bool owned = true;  // false for a context adopted from its creator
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

// Makes `context` current on this thread for the scope's life. When a different context was
// current there before (an interface's own, say), that one is made current again at the end,
// so releasing a worker's texture on the interface thread leaves the interface's context be.
class ContextScope {
 public:
  explicit ContextScope(const GlContext& context);
  ~ContextScope();
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext previous_ = EGL_NO_CONTEXT;
  EGLSurface draw_ = EGL_NO_SURFACE;
  EGLSurface read_ = EGL_NO_SURFACE;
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

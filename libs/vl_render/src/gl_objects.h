#pragma once
// What the shared GPU handles hold: the EGL context and the GL objects made in it.

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gl.h"
#include "host_pixels.h"

namespace vl_render {
class PictureRowSource;
}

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
  bool software = false;  // a software rasteriser, told by the renderer's name
  // A second context sharing this one's objects, for writing textures and reading frames
  // back: a software rasteriser waits for everything its context has in flight before it lets
  // that context touch any texture, so transfers made apart from the drawing overlap it.
  // Made on first use; none where the driver refuses one (transfers then use this context).
  std::unique_ptr<GlContext> transfer;
  bool transfer_tried = false;

  GlContext() = default;
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;
  ~GlContext();
  bool make_current() const;
  // The context transfers go through: the shared one, or this one when none could be made.
  const GlContext& transfer_context();
};

// A context of `base`'s configuration and version sharing its objects; none where the driver
// refuses one.
std::unique_ptr<GlContext> shared_context(const GlContext& base);

// A fence behind one frame's drawing, shared by the textures the frame sampled, so a texture
// is not written from the transfer context while a frame still reads it. Deleted with a
// context of the share group current.
struct FrameFence {
  std::shared_ptr<GlContext> context;
  GLsync sync = nullptr;
  FrameFence() = default;
  FrameFence(const FrameFence&) = delete;
  FrameFence& operator=(const FrameFence&) = delete;
  ~FrameFence();
};

// Waits (in steps of a second, at most 30) for `sync` on the calling thread; false when it
// never signalled.
bool wait_for(GLsync sync);
// Whether the frame has finished, without waiting; true for none.
bool finished(const FrameFence* frame);

// Makes `context` current on this thread for the scope's life. When a different context was
// current there before (an interface's own, say), that one is made current again at the end,
// so releasing a worker's texture on the interface thread leaves the interface's context be.
// A transfer context is never left current: with nothing current before, nothing is after.
class ContextScope {
 public:
  explicit ContextScope(const GlContext& context, bool leave_current = true);
  ~ContextScope();
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  bool release_ = false;  // nothing was current before, and nothing is to be after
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
  // Written from the transfer context: the fence behind that write, for the drawing context to
  // wait on before it samples the texture; and the last frame that sampled it, for the next
  // write to wait on. A shared texture's bookkeeping, changed through const handles.
  mutable GLsync written = nullptr;
  mutable std::shared_ptr<const FrameFence> last_drawn;
  // Storage in host memory (a render target's, or a decoder's picture): the memory object it
  // is in and where its pixels lie, read in place (a target's once a frame drawn into it is done).
  GLuint memory = 0;
  std::shared_ptr<const HostPixels> host;
  HostFrame host_frame;
  // A picture over host memory that only the CPU writes (a decoder's): its pixels may be read
  // there whenever it is sampled. Never a render target, whose pixels are the GPU's until done.
  bool written_on_host = false;
  // Such a picture made only where it is read (HostPictureMemory::make_where_read): where its
  // pixels come from, and what of it is made so far. The drawing thread's.
  struct MadeWhereRead {
    std::shared_ptr<const vl_render::PictureRowSource> rows;
    bool whole = false;
    std::vector<std::array<std::int32_t, 4>> made;  // texel boxes x0, y0, x1, y1
  };
  mutable std::optional<MadeWhereRead> made_where_read;
  // Its pixels as last written (rows top to bottom, packed), kept where asked, for the CPU to
  // blend; each write of a texture that keeps them replaces them.
  mutable std::shared_ptr<const std::vector<std::uint8_t>> kept_pixels;
  // Counts the writes of its whole contents (an upload over it, a frame drawn into it), so a
  // layer drawn from it once knows when it shows an older picture.
  mutable std::uint64_t generation = 0;
  ~TextureObject();
  // Waits for the last frame that sampled it, with a context of its share group current, and
  // forgets that frame; false when the frame never finished.
  bool wait_until_drawn() const;
};

// The texture object of `texture` (made in `context`), which takes over its GL objects and
// keeps its memory mapped.
std::shared_ptr<TextureObject> texture_object_over(std::shared_ptr<GlContext> context, HostTexture& texture,
                                                   std::uint32_t width, std::uint32_t height, std::string label);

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

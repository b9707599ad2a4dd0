#pragma once
// The GPU layer the compositor stands on: a headless EGL + OpenGL 3.3 core context, shared
// textures and 3D lookup tables uploaded into it.
//
// A context is current on one thread at a time. Every entry point (and every release of a
// texture) makes its own context current first; a different context that was current on the
// thread before is made current again afterwards. To hand a Gpu, its textures or a
// compositor to another thread, the thread that used them last calls release_current() first.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "vl_core/result.h"
#include "vl_render/render_error.h"

namespace vl_render {

struct Lut;
namespace detail {
struct GlContext;
struct TextureObject;
struct LutObject;
}  // namespace detail

// A shared, reference-counted 2D texture (RGBA 8-bit, no sRGB decoding, one mip level); the
// GL texture is deleted, with its context current, when the last copy goes.
class GpuTexture {
 public:
  GpuTexture() = default;
  explicit operator bool() const { return object_ != nullptr; }
  std::uint32_t width() const;
  std::uint32_t height() const;
  const std::string& label() const;
  unsigned gl_name() const;
  friend bool operator==(const GpuTexture& a, const GpuTexture& b) { return a.object_ == b.object_; }

 private:
  friend class Gpu;
  friend class Compositor;
  friend class HostPictureMemory;
  explicit GpuTexture(std::shared_ptr<const detail::TextureObject> o) : object_(std::move(o)) {}
  std::shared_ptr<const detail::TextureObject> object_;
};

// A shared 3D lookup texture (RGBA 16-bit float, N x N x N) with the table's title and domain.
class GpuLut {
 public:
  GpuLut() = default;
  explicit operator bool() const { return object_ != nullptr; }
  std::uint32_t size() const;
  const std::string& title() const;
  const std::array<float, 3>& domain_min() const;
  const std::array<float, 3>& domain_max() const;
  unsigned gl_name() const;
  friend bool operator==(const GpuLut& a, const GpuLut& b) { return a.object_ == b.object_; }

 private:
  friend class Gpu;
  explicit GpuLut(std::shared_ptr<const detail::LutObject> o) : object_(std::move(o)) {}
  std::shared_ptr<const detail::LutObject> object_;
};

// The headless GPU context: a cheap shared handle, copied into compositors and workers.
class Gpu {
 public:
  friend class Compositor;
  friend class HostPictureMemory;
  // Creates a context on the EGL surfaceless platform (the GPU's driver, or llvmpipe where no
  // GPU exists). Textures and compositors belong to the Gpu that made them.
  static vl::Result<Gpu, RenderError> create();
  // Wraps the EGL context current on the calling thread (the interface toolkit's own, for the
  // editor's preview) without owning it: textures and compositors work the same with it.
  static vl::Result<Gpu, RenderError> adopt_current();

  // Uploads `pixels` (RGBA, rows top to bottom, packed). A width or height of 0 is raised to
  // 1, and the pixels must then cover that 1 x 1 texel. Refuses a pixel span of any other
  // length than width x height x 4 and a size beyond the largest texture.
  vl::Result<GpuTexture, RenderError> upload_rgba(std::uint32_t width, std::uint32_t height,
                                                  std::span<const std::uint8_t> pixels,
                                                  std::string_view label) const;
  // The same, its pixels kept on the CPU as well on a software rasteriser: a compositor may then
  // blend the picture over a frame there rather than on the GPU (a title, which it blends slowly).
  vl::Result<GpuTexture, RenderError> upload_rgba_kept(std::uint32_t width, std::uint32_t height,
                                                       std::span<const std::uint8_t> pixels,
                                                       std::string_view label) const;
  // A texture of undefined contents (0 becomes 1 on either axis), to be filled by write_rgba.
  vl::Result<GpuTexture, RenderError> blank_texture(std::uint32_t width, std::uint32_t height,
                                                    std::string_view label) const;
  // Replaces the whole contents of `texture` with `pixels` (width x height x 4 bytes). Where the
  // driver allows, this goes through a second context sharing this one's objects, so the write
  // overlaps frames still being drawn (it waits only for those that sample this texture).
  vl::Result<void, RenderError> write_rgba(const GpuTexture& texture,
                                           std::span<const std::uint8_t> pixels) const;
  // Waits until every frame drawn so far that samples `texture` is drawn; false when one never
  // finished. For memory a texture lies over, written by the CPU (HostPictureMemory).
  bool wait_until_drawn(const GpuTexture& texture) const;
  // The table's entries clamped to 0..1 and stored as half floats; texel (x, y, z) holds the
  // entry x + N (y + N z). Refuses a table with fewer than N^3 entries.
  vl::Result<GpuLut, RenderError> upload_lut(const Lut& table, std::string_view label) const;

  std::uint32_t max_texture_size() const;
  std::uint32_t max_3d_texture_size() const;
  // The alignment of uniform-buffer ranges (GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT).
  std::uint32_t uniform_offset_alignment() const;
  // The driver's renderer string, for logs and benchmark labels.
  const std::string& renderer() const;
  // True for a software rasteriser. It writes a texture by copying at once, and it lets a
  // texture that recent frames sampled be written only once all the drawing in flight is done,
  // so a picture that changes every frame needs more textures to take turns.
  bool software() const;

  // Makes this context current on the calling thread; false when EGL refuses (it is still
  // current on another thread).
  bool make_current() const;
  // Detaches this context from the calling thread, if it is current there.
  void release_current() const;

  friend bool operator==(const Gpu& a, const Gpu& b) { return a.context_ == b.context_; }

 private:
  explicit Gpu(std::shared_ptr<detail::GlContext> c) : context_(std::move(c)) {}
  static std::shared_ptr<detail::GlContext> read_limits(std::shared_ptr<detail::GlContext> c);
  vl::Result<GpuTexture, RenderError> make_texture(std::uint32_t width, std::uint32_t height,
                                                   const std::uint8_t* pixels,
                                                   std::string_view label) const;
  std::shared_ptr<detail::GlContext> context_;
};

}  // namespace vl_render

#pragma once
// Render targets whose pixels are read where the rasteriser wrote them.
//
// The software rasteriser draws straight into a texture's memory. Handed memory of ours (a
// memory file it imports), it draws a frame there, and the frame is copied from our own mapping
// once that frame's fence has signalled. Reading through the driver instead (glReadPixels)
// waits for every frame submitted after it as well, which keeps a read-back from overlapping
// the drawing of the next frames.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gl.h"
#include "vl_render/read_back_conversion.h"

namespace vl_render::detail {

// A memory file holding the driver's header and then the pixels, mapped here; unmapped and
// closed when its last owner lets go (after the texture and memory object over it are gone).
class HostPixels {
 public:
  // When the pages are made and mapped: where first touched (what is never touched costs
  // nothing), or all now, on the calling thread and in one go, where a fault for each page
  // touched would hold up whichever thread first writes it (often the drawing one).
  enum class Pages { OnFirstTouch, MadeNow };
  static std::unique_ptr<HostPixels> create(std::size_t pixel_bytes, Pages pages = Pages::OnFirstTouch);
  HostPixels(const HostPixels&) = delete;
  HostPixels& operator=(const HostPixels&) = delete;
  ~HostPixels();

  int fd() const { return fd_; }
  std::size_t file_bytes() const { return file_bytes_; }
  std::uint8_t* pixels() const { return mapping_ + kHeaderBytes; }

  static constexpr std::size_t kHeaderBytes = 4096;  // the pixels start on a page of their own

 private:
  HostPixels(int fd, std::uint8_t* mapping, std::size_t file_bytes)
      : fd_(fd), mapping_(mapping), file_bytes_(file_bytes) {}
  int fd_;
  std::uint8_t* mapping_;
  std::size_t file_bytes_;
};

// Where a host target's pixels are: rows from the bottom of the picture up, as glReadPixels
// gives them, `row_bytes` apart.
struct HostFrame {
  const std::uint8_t* pixels = nullptr;
  std::size_t row_bytes = 0;
  explicit operator bool() const { return pixels != nullptr; }
};

// An RGBA8 texture of `width` x `height` in the current context, over host memory. None where
// the driver takes no such memory, or lays the pixels out otherwise than a check of this very
// texture finds (it draws a known pattern and waits for it; the texture's contents are then
// undefined).
struct HostTexture {
  GLuint name = 0;
  GLuint memory = 0;  // the memory object; deleted after the texture, by delete_memory_object
  std::shared_ptr<const HostPixels> pixels;
  HostFrame frame;
};
std::unique_ptr<HostTexture> make_host_texture(std::uint32_t width, std::uint32_t height);
// The same over `host` as it is, unchecked and undrawn: rows packed, as a check of a texture
// of that width found them (make_host_texture).
std::unique_ptr<HostTexture> import_host_texture(std::shared_ptr<const HostPixels> host, std::uint32_t width,
                                                 std::uint32_t height);
// Deletes both objects; nothing in flight may still use them.
void delete_host_texture(HostTexture& texture);
void delete_memory_object(GLuint memory);

// The `width` x `height` frame at `from` into `out` (resized to fit), rows packed.
void copy_host_frame(HostFrame from, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>& out);
// The same, or where `convert` is set, what it makes of the frame: read where the rasteriser
// drew it when its rows are packed, else copied into `scratch` first.
void hand_over_host_frame(HostFrame from, std::uint32_t width, std::uint32_t height, const ReadBackConversion* convert,
                          std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& scratch);

}  // namespace vl_render::detail

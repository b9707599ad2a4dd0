#pragma once
// Pictures the software rasteriser samples where they lie. A decoder given this memory writes
// each picture into it, and a texture over the picture shows it with no upload: there, an upload
// is a copy of the whole picture, the costliest thing the drawing thread does for a frame.

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

#include "vl_render/gpu.h"

namespace vl_render {
namespace detail {
class HostPixels;
}

// A picture's rows in another layout (a decoder's 4:2:0 planes), turned into its RGBA pixels
// a span at a time, where the picture is made only as far as it is read.
class PictureRowSource {
 public:
  virtual ~PictureRowSource() = default;
  // Pixels [from, to) of row `row`, 4 bytes each, pixel `from` first in `out`.
  virtual void convert_row(std::uint32_t row, std::uint32_t from, std::uint32_t to, std::uint8_t* out) const = 0;
};

class HostPictureMemory final : public std::pmr::memory_resource {
 public:
  // None where `gpu` takes no memory of ours (every GPU but the software rasteriser).
  static std::shared_ptr<HostPictureMemory> create(const Gpu& gpu);
  explicit HostPictureMemory(Gpu gpu) : gpu_(std::move(gpu)) {}
  ~HostPictureMemory() override;

  // A texture over `picture`, a whole allocation from here holding `width` x `height` RGBA,
  // rows top to bottom and packed; none where it is not one, or where the driver pads the rows
  // of that width. The texture shows whatever the memory holds when a frame samples it, so
  // the picture is written again only once those frames are drawn (Gpu::wait_until_drawn).
  // The texture keeps the memory mapped.
  std::optional<GpuTexture> texture_over(std::span<const std::uint8_t> picture, std::uint32_t width,
                                         std::uint32_t height, std::string_view label) const;
  // From now on `texture`, one over a picture of this memory, shows a picture of `rows` that
  // is written into the memory only where a frame reads it: a fill on the CPU converts the rows
  // it samples for itself, and whatever else samples the texture has the picture made first.
  // None: the memory holds the whole picture. Called on the drawing thread.
  static void make_where_read(const GpuTexture& texture, std::shared_ptr<const PictureRowSource> rows);
  // Whether `picture` is memory of this one's still, in use or kept for the next allocation.
  bool holds(const std::uint8_t* picture) const;

  // Memory let go is kept for the next allocations of its size, this many at most: a decoder
  // started again (after a seek) gets the pictures its textures already lie over. The memory
  // let go last is handed out first, and the memory let go longest ago is the first given
  // back: what a frame touched recently is mapped and in the cache still, while the pages of
  // memory long unused may never have been touched (each first touch is a fault and a page
  // the kernel clears).
  static constexpr std::size_t kKeptFree = 16;

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
  bool packed_rows(std::uint32_t width) const;

  Gpu gpu_;
  mutable std::mutex mutex_;  // allocations come from decoding threads
  struct Block {
    std::shared_ptr<const detail::HostPixels> pixels;
    std::size_t bytes = 0;
    bool in_use = false;
    std::uint64_t let_go = 0;  // when it was let go last, in lettings go: higher is more recent
  };
  std::map<const void*, Block> blocks_;
  std::uint64_t lettings_go_ = 0;
  mutable std::map<std::uint32_t, bool> packed_;  // by width, once tried; the drawing thread's
};

}  // namespace vl_render

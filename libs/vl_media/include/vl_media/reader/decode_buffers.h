#pragma once
// The buffers a decoder reads and converts frames into, kept by whoever starts one decoder after
// another on the same video (a source after each seek) and handed to each. A buffer goes back
// to the pool by itself once no one holds it, so a new decoder writes into memory already
// faulted in, which a fresh buffer of a few megabytes never is; and pictures keep their place,
// with whatever a texture over one of them set up.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <vector>

#include "vl_media/reader/frame_planes.h"

namespace vl_media::reader {

// A picture's bytes, in the memory its decoder was given (the heap unless told otherwise); a
// copy is on the heap.
using PictureBytes = std::vector<std::uint8_t, LeftUnwritten<std::pmr::polymorphic_allocator<std::uint8_t>>>;

class DecodeBuffers {
 public:
  // A picture of `bytes` in `memory` (none: the heap), left unwritten. Free pictures of another
  // size or memory are let go: a texture lies over a whole picture, so none is cut down.
  std::shared_ptr<PictureBytes> picture(std::size_t bytes, const std::shared_ptr<std::pmr::memory_resource>& memory);
  // A buffer for a frame's planes as read off the pipe, `bytes` long and left unwritten.
  std::shared_ptr<PlanesBytes> planes_read(std::size_t bytes);
  // Planes to hand on with a frame, holding whatever bytes they held before.
  std::shared_ptr<FramePlanes> planes_kept();

  // How many buffers of each kind there are, held or free.
  std::size_t pictures() const;
  std::size_t planes() const;

 private:
  // The first of `all` no one else holds, or a new one at the end.
  template <class T>
  static std::shared_ptr<T>& unheld_or_new(std::vector<std::shared_ptr<T>>& all);

  mutable std::mutex mutex_;  // taken from a decoder's reading threads, and from two decoders at once
  std::vector<std::shared_ptr<PictureBytes>> pictures_;
  std::vector<std::shared_ptr<PlanesBytes>> planes_read_;
  std::vector<std::shared_ptr<FramePlanes>> planes_kept_;
};

}  // namespace vl_media::reader

/*
 * Lends out decoding buffers and reuses them once their borrowers let go. Each pool keeps one
 * shared_ptr per buffer, so a use count of 1 means that nobody outside holds it; there is no call
 * to give a buffer back. One mutex guards all three pools.
 */
#include "vl_media/reader/decode_buffers.h"

#include <atomic>

namespace vl_media::reader {

// Call with mutex_ held. The result refers into the vector and is null for a new slot, which the
// caller must fill before unlocking.
template <class T>
std::shared_ptr<T>& DecodeBuffers::unheld_or_new(std::vector<std::shared_ptr<T>>& all) {
  for (auto& p : all) {
    if (p.use_count() == 1) {
      std::atomic_thread_fence(std::memory_order_acquire);  // its last holder is done with it
      return p;
    }
  }
  return all.emplace_back();
}

std::shared_ptr<PictureBytes> DecodeBuffers::picture(std::size_t bytes,
                                                     const std::shared_ptr<std::pmr::memory_resource>& memory) {
  std::pmr::memory_resource* const wanted = memory ? memory.get() : std::pmr::get_default_resource();
  std::lock_guard lock(mutex_);
  // Drops free pictures of another size or memory; those still held stay until a later call finds
  // them free.
  std::erase_if(pictures_, [&](const std::shared_ptr<PictureBytes>& p) {
    return p.use_count() == 1 && (p->size() != bytes || p->get_allocator().resource() != wanted);
  });
  std::shared_ptr<PictureBytes>& found = unheld_or_new(pictures_);
  if (found) return found;
  if (!memory) {
    found = std::make_shared<PictureBytes>(bytes);
  } else {
    // The memory outlives every picture in it, wherever the picture goes.
    found.reset(new PictureBytes(bytes, std::pmr::polymorphic_allocator<std::uint8_t>(memory.get())),
                [keep = memory](PictureBytes* p) { delete p; });
  }
  return found;
}

std::shared_ptr<PlanesBytes> DecodeBuffers::planes_read(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<PlanesBytes>& found = unheld_or_new(planes_read_);
  if (!found) found = std::make_shared<PlanesBytes>();
  // Resized but not cleared: a reused buffer can still hold earlier bytes.
  found->resize(bytes);
  return found;
}

std::shared_ptr<FramePlanes> DecodeBuffers::planes_kept() {
  std::lock_guard lock(mutex_);
  std::shared_ptr<FramePlanes>& found = unheld_or_new(planes_kept_);
  if (!found) found = std::make_shared<FramePlanes>();
  return found;
}

std::size_t DecodeBuffers::pictures() const {
  std::lock_guard lock(mutex_);
  return pictures_.size();
}

std::size_t DecodeBuffers::planes() const {
  std::lock_guard lock(mutex_);
  return planes_read_.size() + planes_kept_.size();
}

}  // namespace vl_media::reader

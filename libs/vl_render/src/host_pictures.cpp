#include "vl_render/host_pictures.h"

#include <algorithm>

#include "gl_objects.h"
#include "host_pixels.h"

namespace vl_render {

std::shared_ptr<HostPictureMemory> HostPictureMemory::create(const Gpu& gpu) {
  if (!gpu.software()) return nullptr;
  return std::make_shared<HostPictureMemory>(gpu);
}

HostPictureMemory::~HostPictureMemory() = default;

void* HostPictureMemory::do_allocate(std::size_t bytes, std::size_t alignment) {
  // Pixels start on a page of their own, aligned for anything a picture needs.
  if (alignment <= 4096) {
    {
      // Memory let go is drawn from no more: every frame that sampled it was drawn before its
      // last holder let go of it.
      std::lock_guard lock(mutex_);
      Block* warmest = nullptr;
      void* at = nullptr;
      for (auto& [p, block] : blocks_) {
        if (block.in_use || block.bytes != bytes || (warmest && warmest->let_go > block.let_go)) continue;
        warmest = &block;
        at = const_cast<void*>(p);
      }
      if (warmest) {
        warmest->in_use = true;
        return at;
      }
    }
    // Made whole here, on the decoding thread asking: the frames the picture is in write and
    // read it where the zoom puts them, a page here and a page there.
    if (std::shared_ptr<const detail::HostPixels> host =
            detail::HostPixels::create(std::max<std::size_t>(bytes, 1), detail::HostPixels::Pages::MadeNow)) {
      void* p = host->pixels();
      std::lock_guard lock(mutex_);
      blocks_.emplace(p, Block{std::move(host), bytes, true});
      return p;
    }
  }
  // No memory file to be had: the heap, shown by uploads as any other picture.
  return std::pmr::new_delete_resource()->allocate(bytes, alignment);
}

void HostPictureMemory::do_deallocate(void* p, std::size_t bytes, std::size_t alignment) {
  {
    std::lock_guard lock(mutex_);
    const auto found = blocks_.find(p);
    if (found != blocks_.end()) {
      found->second.in_use = false;
      found->second.let_go = ++lettings_go_;
      std::size_t free = 0;
      auto coldest = blocks_.end();
      for (auto i = blocks_.begin(); i != blocks_.end(); ++i) {
        if (i->second.in_use) continue;
        ++free;
        if (coldest == blocks_.end() || i->second.let_go < coldest->second.let_go) coldest = i;
      }
      // A texture over the memory keeps it mapped until the texture goes.
      if (free > kKeptFree) blocks_.erase(coldest);
      return;
    }
  }
  std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
}

void HostPictureMemory::make_where_read(const GpuTexture& texture, std::shared_ptr<const PictureRowSource> rows) {
  if (!texture || !texture.object_->written_on_host) return;
  if (!rows) {
    texture.object_->made_where_read.reset();
    return;
  }
  texture.object_->made_where_read = detail::TextureObject::MadeWhereRead{std::move(rows), false, {}};
}

bool HostPictureMemory::holds(const std::uint8_t* picture) const {
  std::lock_guard lock(mutex_);
  return blocks_.contains(picture);
}

bool HostPictureMemory::packed_rows(std::uint32_t width) const {
  const auto known = packed_.find(width);
  if (known != packed_.end()) return known->second;
  bool packed = false;
  if (auto probe = detail::make_host_texture(width, 2)) {
    packed = probe->frame.row_bytes == std::size_t{width} * 4;
    detail::delete_host_texture(*probe);  // drawn and waited for by the check
  }
  return packed_[width] = packed;
}

std::optional<GpuTexture> HostPictureMemory::texture_over(std::span<const std::uint8_t> picture, std::uint32_t width,
                                                          std::uint32_t height, std::string_view label) const {
  if (width == 0 || height == 0 || picture.size() != std::size_t{width} * height * 4) return std::nullopt;
  if (width > gpu_.max_texture_size() || height > gpu_.max_texture_size()) return std::nullopt;
  std::shared_ptr<const detail::HostPixels> host;
  {
    std::lock_guard lock(mutex_);
    const auto found = blocks_.find(picture.data());
    if (found == blocks_.end() || found->second.bytes < picture.size()) return std::nullopt;
    host = found->second.pixels;
  }
  detail::ContextScope scope(*gpu_.context_);
  if (!scope.ok() || !packed_rows(width)) return std::nullopt;
  auto imported = detail::import_host_texture(host, width, height);
  if (!imported) return std::nullopt;
  auto object = detail::texture_object_over(gpu_.context_, *imported, width, height, std::string(label));
  object->written_on_host = true;
  return GpuTexture(std::move(object));
}

}  // namespace vl_render

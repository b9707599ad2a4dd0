// The pool of targets frames are drawn into, and what marks the textures a frame samples.

#include "compositor_state.h"

namespace vl_render {

bool Compositor::State::busy(std::size_t i) const {
  if (i == held || i == kept_on_show) return true;
  for (std::size_t k = 0; k < read_backs_queued; ++k) {
    const ReadBackSlot& slot = read_backs[(read_back_head + k) % kReadBackSlots];
    if (slot.target == i && !copied(slot)) return true;  // a frame read already has its bytes
  }
  return false;
}

// The target the next frame is drawn into: the last one again when it is free (a preview
// keeps one), else a free one of this size, else a free one made this size, else a new one.
vl::Result<std::size_t, RenderError> Compositor::State::next_target(std::uint32_t w, std::uint32_t h) {
  if (current != kNoTarget && !busy(current) && targets[current].has_size(w, h)) return current;
  std::size_t pick = kNoTarget;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (busy(i)) continue;
    if (targets[i].has_size(w, h)) return i;
    if (pick == kNoTarget) pick = i;
  }
  if (pick == kNoTarget) {
    pick = targets.size();
    targets.emplace_back();
  }
  auto texture = new_target_texture(w, h);
  if (!texture) return vl::Err(texture.error());
  stale_transfer_fbos.push_back(targets[pick].transfer_fbo);
  targets[pick].transfer_fbo = 0;
  targets[pick].reset();
  targets[pick].texture = *texture;
  targets[pick].fbo = detail::framebuffer_for(targets[pick].texture);
  return pick;
}

// A target over host memory, read in place, where the driver takes such memory; else a
// plain one (and plain ones from then on).
vl::Result<GpuTexture, RenderError> Compositor::State::new_target_texture(std::uint32_t w, std::uint32_t h) {
  if (host_targets && w <= gpu.max_texture_size() && h <= gpu.max_texture_size()) {
    if (auto host = detail::make_host_texture(w, h)) {
      return GpuTexture(detail::texture_object_over(gpu.context_, *host, w, h, "composite-target"));
    }
    host_targets = false;
  }
  return gpu.blank_texture(w, h, "composite-target");
}

void Compositor::State::delete_stale_transfer_fbos() {
  for (GLuint fbo : stale_transfer_fbos) {
    if (fbo != 0) glDeleteFramebuffers(1, &fbo);
  }
  stale_transfer_fbos.clear();
}

// Textures written from the transfer context are waited for before they are sampled; the
// frame's fence then marks them drawn, for their next write to wait on.
void Compositor::State::wait_for_writes(const std::vector<QuadDraw>& quads) {
  for (const QuadDraw& q : quads) {
    if (!q.texture || !q.texture.object_->written) continue;
    glWaitSync(q.texture.object_->written, 0, GL_TIMEOUT_IGNORED);
    glDeleteSync(q.texture.object_->written);
    q.texture.object_->written = nullptr;
  }
}

void Compositor::State::mark_drawn(const std::vector<QuadDraw>& quads) {
  auto fence = std::make_shared<detail::FrameFence>();
  fence->context = gpu.context_;
  fence->sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (!fence->sync) return;
  for (const QuadDraw& q : quads) {
    if (q.texture) q.texture.object_->last_drawn = fence;
  }
  for (const GpuTexture& t : blur_copies.sources) t.object_->last_drawn = fence;
  targets[current].drawn = std::move(fence);
}

}  // namespace vl_render

// Frames read back: at once, or queued behind the frames drawn after them.

#include <utility>

#include "compositor_state.h"

namespace vl_render {
namespace {

// The whole of `from` into `out` through `fbo` (the texture's framebuffer in the context current).
vl::Result<void, RenderError> read_whole(const RenderTexture& from, GLuint fbo, std::vector<std::uint8_t>& out) {
  return detail::read_framebuffer(fbo, from.texture.width(), from.texture.height(), out);
}

}  // namespace

// Waits for the slot's frame and copies it into the slot's bytes, in the transfer context
// (the drawing context is current on entry and again on return).
vl::Result<void, RenderError> Compositor::State::read_slot(ReadBackSlot& slot) {
  if (slot.read) return {};
  if (reader) {
    auto copied = reader->wait(slot.ticket);
    slot.read = true;  // its target is free, whether the copy was made or failed
    return copied;
  }
  detail::ContextScope scope(*transfer, !apart);
  if (!scope.ok()) return vl::Err(detail::context_lost());
  if (auto drawn = detail::wait_for_frame(std::exchange(slot.fence, nullptr)); !drawn) return drawn;
  RenderTexture& from = targets[slot.target];
  if (const detail::HostFrame host = from.texture.object_->host_frame) {
    detail::hand_over_host_frame(host, from.texture.width(), from.texture.height(), conversion.get(), slot.bytes,
                                 read_scratch);
    slot.read = true;
    return {};
  }
  GLuint fbo = from.fbo;
  if (apart) {
    delete_stale_transfer_fbos();
    if (from.transfer_fbo == 0) from.transfer_fbo = detail::framebuffer_for(from.texture);
    fbo = from.transfer_fbo;
  }
  if (auto r = read_whole(from, fbo, conversion ? read_scratch : slot.bytes); !r) return r;
  if (conversion) (*conversion)(read_scratch, from.texture.width(), from.texture.height(), slot.bytes);
  slot.read = true;
  return {};
}

vl::Result<std::vector<std::uint8_t>, RenderError> Compositor::read_pixels() {
  std::vector<std::uint8_t> pixels;
  if (auto read = read_pixels_into(pixels); !read) return vl::Err(read.error());
  return pixels;
}

vl::Result<void, RenderError> Compositor::read_pixels_into(std::vector<std::uint8_t>& out) {
  State& s = *state_;
  if (!s.current_target()) return vl::Err(RenderError{"nothing rendered", std::nullopt, {}});
  detail::ContextScope scope(*s.gpu.context_);
  if (!scope.ok()) return vl::Err(detail::context_lost());
  while (glGetError() != GL_NO_ERROR) {}
  return read_whole(*s.current_target(), s.current_target()->fbo, out);
}

vl::Result<void, RenderError> Compositor::queue_read_back() {
  State& s = *state_;
  if (!s.current_target()) return vl::Err(RenderError{"nothing rendered", std::nullopt, {}});
  if (s.read_backs_queued == kReadBackSlots) {
    return vl::Err(RenderError{"every read-back buffer is queued", std::nullopt, {}});
  }
  detail::ContextScope scope(*s.gpu.context_);
  if (!scope.ok()) return vl::Err(detail::context_lost());
  while (glGetError() != GL_NO_ERROR) {}
  if (s.apart && !s.reader_tried) {
    s.reader_tried = true;
    s.reader = detail::FrameReader::start(*s.gpu.context_);
  }
  ReadBackSlot& slot = s.queued_slot(s.read_backs_queued);
  // Only a fence behind the frame's drawing: the target stays as it is until it is read.
  slot.target = s.current;
  slot.read = false;
  slot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  if (GLenum e = glGetError(); e != GL_NO_ERROR || !slot.fence) {
    if (slot.fence) glDeleteSync(slot.fence);
    slot.fence = nullptr;
    return vl::Err(detail::read_back_failed(e));
  }
  if (s.reader) {
    const RenderTexture& from = s.targets[slot.target];
    slot.ticket = s.reader->read({from.texture.gl_name(), from.texture.width(), from.texture.height(),
                                  std::exchange(slot.fence, nullptr), &slot.bytes,
                                  from.texture.object_->host_frame, s.conversion});
  }
  ++s.read_backs_queued;
  return {};
}

vl::Result<void, RenderError> Compositor::take_read_back(std::vector<std::uint8_t>& out) {
  State& s = *state_;
  if (s.read_backs_queued == 0) return vl::Err(RenderError{"no read-back is queued", std::nullopt, {}});
  detail::ContextScope scope(*s.gpu.context_);
  if (!scope.ok()) return vl::Err(detail::context_lost());
  while (glGetError() != GL_NO_ERROR) {}
  ReadBackSlot& slot = s.read_backs[s.read_back_head];
  s.read_back_head = (s.read_back_head + 1) % kReadBackSlots;
  --s.read_backs_queued;
  auto read = s.read_slot(slot);
  slot.read = false;
  if (!read) return read;
  // The caller's buffer becomes the slot's for its next frame: no copy.
  std::swap(out, slot.bytes);
  return {};
}

vl::Result<void, RenderError> Compositor::read_queued() {
  State& s = *state_;
  if (s.read_backs_queued == 0 || s.reader) return {};
  detail::ContextScope scope(*s.gpu.context_);
  if (!scope.ok()) return vl::Err(detail::context_lost());
  while (glGetError() != GL_NO_ERROR) {}
  for (std::size_t k = 0; k < s.read_backs_queued; ++k) {
    if (auto r = s.read_slot(s.queued_slot(k)); !r) return r;
  }
  return {};
}

std::size_t Compositor::read_backs_queued() const { return state_->read_backs_queued; }

vl::Result<void, RenderError> Compositor::convert_read_backs(ReadBackConversion convert) {
  State& s = *state_;
  // A queued frame's job already holds the conversion it was queued with.
  if (s.read_backs_queued > 0) return vl::Err(RenderError{"read-backs are queued", std::nullopt, {}});
  s.conversion = convert ? std::make_shared<const ReadBackConversion>(std::move(convert)) : nullptr;
  return {};
}

}  // namespace vl_render

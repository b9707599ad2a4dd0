#pragma once
// Copies drawn frames into memory on a thread of its own, in a context sharing the drawing's
// objects. A software rasteriser lets a frame be read only once everything submitted before the
// read is drawn: read on the drawing thread, a frame either waits for the next one's drawing or
// keeps the next one from being submitted until it is copied. Here the copy waits instead, and
// the drawing thread goes on submitting frames.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gl_objects.h"
#include "vl_core/result.h"
#include "vl_render/render_error.h"

namespace vl_render::detail {

RenderError read_back_failed(GLenum e);
// Waits for the fence behind a frame's drawing, in steps of a second so a stalled driver is
// reported rather than waited on forever, and deletes it.
vl::Result<void, RenderError> wait_for_frame(GLsync fence);
// The colour attachment of `fbo` (in the context current), `width` x `height`, into `out`
// (resized to fit): RGBA rows as the compositor hands them out.
vl::Result<void, RenderError> read_framebuffer(GLuint fbo, std::uint32_t width, std::uint32_t height,
                                               std::vector<std::uint8_t>& out);

class FrameReader {
 public:
  // A frame to copy: the texture it was drawn into, once `fence` (behind its drawing) signals.
  struct Job {
    GLuint texture = 0;
    std::uint32_t width = 0, height = 0;
    GLsync fence = nullptr;
    std::vector<std::uint8_t>* into = nullptr;  // resized to fit; untouched by others until done
    HostFrame host;  // the texture's pixels in host memory, copied in place; none to read through GL
    std::shared_ptr<const ReadBackConversion> convert;  // none: `into` gets the bytes as they are
  };

  // None where no context sharing `drawing`'s objects can be made or the thread cannot start.
  static std::unique_ptr<FrameReader> start(const GlContext& drawing);
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;
  // Drops the copies not yet made; their textures may go once it returns.
  ~FrameReader();

  // Queues the copy (jobs are done in order) and takes over its fence; returns its ticket.
  std::uint64_t read(Job job);
  bool done(std::uint64_t ticket) const;
  // Waits until the copy of `ticket` is made; its failure, if it failed.
  vl::Result<void, RenderError> wait(std::uint64_t ticket);

 private:
  explicit FrameReader(std::unique_ptr<GlContext> context);
  void run(std::stop_token stop);
  vl::Result<void, RenderError> copy(const Job& job, GLuint fbo);

  std::unique_ptr<GlContext> context_;
  std::vector<std::uint8_t> scratch_;  // the reading thread's, for frames converted after a copy
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Job> queue_;
  std::uint64_t issued_ = 0, finished_ = 0;  // tickets below finished_ are done
  std::map<std::uint64_t, RenderError> failures_;
  std::jthread thread_;
};

}  // namespace vl_render::detail

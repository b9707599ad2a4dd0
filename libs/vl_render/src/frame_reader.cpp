/*
 * Runs a queue of frame copies on one thread with its own shared GL context. read() appends a job
 * under the mutex and hands back its ticket; run() takes jobs from the front, copies each with the
 * lock released, then counts it in finished_, which done() and wait() compare with the ticket. A
 * failure is kept under its ticket until wait() collects it. changed_ carries wake-ups both ways,
 * for queued jobs and for finished ones.
 */
#include "frame_reader.h"

#include <system_error>
#include <utility>

namespace vl_render::detail {

RenderError read_back_failed(GLenum e) {
  return RenderError{"the frame could not be read back", "GL error " + std::to_string(static_cast<unsigned>(e)), {}};
}

vl::Result<void, RenderError> wait_for_frame(GLsync fence) {
  const bool signalled = wait_for(fence);
  // Deleted before the result is looked at, so a timeout releases it as well.
  glDeleteSync(fence);
  if (!signalled) {
    return vl::Err(RenderError{"the frame could not be read back", "the read-back fence never signalled", {}});
  }
  return {};
}

vl::Result<void, RenderError> read_framebuffer(GLuint fbo, std::uint32_t width, std::uint32_t height,
                                               std::vector<std::uint8_t>& out) {
  // Widened before multiplying: 32768 x 32768 x 4 is 2^32, which would wrap to 0 in 32 bits.
  out.resize(std::size_t{width} * height * 4);
  use_packed_rows();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
               out.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (GLenum e = glGetError(); e != GL_NO_ERROR) return vl::Err(read_back_failed(e));
  return {};
}

std::unique_ptr<FrameReader> FrameReader::start(const GlContext& drawing) {
  auto context = shared_context(drawing);
  if (!context) return nullptr;
  std::unique_ptr<FrameReader> reader(new FrameReader(std::move(context)));
  try {
    // The thread keeps a bare pointer to the reader, which stays good because the destructor joins
    // it before the members go.
    reader->thread_ = std::jthread([r = reader.get()](std::stop_token stop) { r->run(stop); });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return reader;
}

FrameReader::FrameReader(std::unique_ptr<GlContext> context) : context_(std::move(context)) {}

FrameReader::~FrameReader() {
  if (thread_.joinable()) {
    thread_.request_stop();  // wakes the waiting thread; a copy under way is finished first
    thread_.join();
  }
}

std::uint64_t FrameReader::read(Job job) {
  std::uint64_t ticket = 0;
  {
    std::lock_guard lock(mutex_);
    ticket = issued_++;
    queue_.push_back(job);
  }
  changed_.notify_all();
  return ticket;
}

bool FrameReader::done(std::uint64_t ticket) const {
  std::lock_guard lock(mutex_);
  return finished_ > ticket;
}

vl::Result<void, RenderError> FrameReader::wait(std::uint64_t ticket) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return finished_ > ticket; });
  const auto failed = failures_.find(ticket);
  if (failed == failures_.end()) return {};
  RenderError error = std::move(failed->second);
  // A failure is handed out once: a second wait on the same ticket finds none and returns success.
  failures_.erase(failed);
  return vl::Err(std::move(error));
}

void FrameReader::run(std::stop_token stop) {
  const bool current = context_->make_current();
  GLuint fbo = 0;
  if (current) glGenFramebuffers(1, &fbo);
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, stop, [&] { return !queue_.empty(); });
      // A stop wins over jobs still queued, which are left for the cleanup after the loop.
      if (stop.stop_requested() || queue_.empty()) break;
      job = queue_.front();
    }
    auto copied = current ? copy(job, fbo)
                          : vl::Result<void, RenderError>(vl::Err(RenderError{
                                "the frame could not be read back", "the reading context could not be made current", {}}));
    {
      std::lock_guard lock(mutex_);
      queue_.pop_front();
      // Jobs finish in ticket order, so finished_ before its increment is this job's own ticket:
      // with tickets 0 and 1 done it is 2, and the third job's failure is filed under 2.
      if (!copied) failures_.emplace(finished_, std::move(copied.error()));
      ++finished_;
    }
    changed_.notify_all();
  }
  if (!current) return;
  {
    std::lock_guard lock(mutex_);
    for (const Job& dropped : queue_) glDeleteSync(dropped.fence);
    queue_.clear();
  }
  glDeleteFramebuffers(1, &fbo);
  // Released on this thread before it ends, since EGL puts off destroying a context that is still
  // current somewhere.
  eglMakeCurrent(context_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

vl::Result<void, RenderError> FrameReader::copy(const Job& job, GLuint fbo) {
  if (auto drawn = wait_for_frame(job.fence); !drawn) return drawn;
  // The target is not drawn into again until this job is done, so it may be read in place.
  if (job.host) {
    hand_over_host_frame(job.host, job.width, job.height, job.convert.get(), *job.into, scratch_);
    return {};
  }
  // Errors left by earlier calls are drained, or read_framebuffer would report them as this read's
  // failure.
  while (glGetError() != GL_NO_ERROR) {}
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, job.texture, 0);
  auto read = read_framebuffer(fbo, job.width, job.height, job.convert ? scratch_ : *job.into);
  if (read && job.convert) (*job.convert)(scratch_, job.width, job.height, *job.into);
  // The framebuffer keeps no hold on a texture its owner may delete and remake.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return read;
}

}  // namespace vl_render::detail

#include "vl_media/writer/background_writer.h"

#include <mutex>
#include <optional>
#include <thread>

#include "vl_core/channel.h"

namespace vl_media::writer {

using Buffer = std::vector<std::uint8_t>;

struct BackgroundWriter::State {
  // The frame last lent to ffmpeg's pipe, which may still be reading it: handed back once the
  // next one is lent, and freed only after the writer (so ffmpeg) has ended.
  // A frame whose lending failed may be in the pipe too.
  Buffer lent, lent_failed;
  VideoWriter writer;
  std::optional<vl::Sender<Buffer>> queued;  // to the thread; dropped to tell it the input ended
  vl::Receiver<Buffer> free;                 // written buffers coming back
  std::mutex lock;
  std::optional<MediaError> failure;  // the thread's, under `lock`
  std::jthread thread;

  State(VideoWriter w, std::pair<vl::Sender<Buffer>, vl::Receiver<Buffer>> to_thread,
        std::pair<vl::Sender<Buffer>, vl::Receiver<Buffer>> back)
      : writer(std::move(w)), queued(std::move(to_thread.first)), free(std::move(back.second)) {
    thread = std::jthread([this, frames = std::move(to_thread.second), done = std::move(back.first)]() mutable {
      while (auto frame = frames.recv()) {
        // Planes of a large frame go to the pipe without a copy; the pipe is through with the
        // frame lent before once this one has been lent whole.
        const bool lend = writer.lends(frame->size());
        if (auto written = lend ? writer.lend_frame(*frame) : writer.write_frame(*frame); !written) {
          std::lock_guard guard(lock);
          failure = written.error();
          frames.close();  // later frames are refused, so the caller sees the failure
          if (lend) lent_failed = std::move(*frame);
          return;
        }
        if (!lend) {
          done.send(std::move(*frame));
          continue;
        }
        if (!lent.empty()) done.send(std::move(lent));
        lent = std::move(*frame);
      }
    });
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() { stop(); }  // then the writer's own drop stops ffmpeg and removes its output

  // Ends the input and waits for the thread to write what is queued (or to have failed).
  void stop() {
    queued.reset();
    if (thread.joinable()) thread.join();
  }
  std::optional<MediaError> failed() {
    std::lock_guard guard(lock);
    return failure;
  }
};

BackgroundWriter::BackgroundWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
BackgroundWriter::BackgroundWriter(BackgroundWriter&&) noexcept = default;
BackgroundWriter& BackgroundWriter::operator=(BackgroundWriter&&) noexcept = default;
BackgroundWriter::~BackgroundWriter() = default;

vl::Result<BackgroundWriter, MediaError> BackgroundWriter::spawn(const std::filesystem::path& output,
                                                                 const WriterOptions& options, std::size_t depth) {
  auto writer = VideoWriter::spawn(output, options);
  if (!writer) return vl::Err(writer.error());
  return BackgroundWriter(std::make_unique<State>(std::move(*writer), vl::channel<Buffer>(std::max<std::size_t>(depth, 1)),
                                                  vl::channel<Buffer>()));
}

vl::Result<void, MediaError> BackgroundWriter::write_frame(std::vector<std::uint8_t>& frame) {
  State& s = *state_;
  if (!s.queued) return vl::Err(MediaError::io_message("writer already finished"));
  if (auto failure = s.failed()) return vl::Err(*failure);
  if (!s.queued->send(std::move(frame))) {
    s.stop();  // the thread refused it: it has failed and is ending
    if (auto failure = s.failed()) return vl::Err(*failure);
    return vl::Err(MediaError::io_message("writer already finished"));
  }
  frame = s.free.try_recv().value_or(Buffer{});
  return {};
}

vl::Result<std::filesystem::path, MediaError> BackgroundWriter::finish() && {
  std::unique_ptr<State> s = std::move(state_);
  s->stop();
  if (auto failure = s->failed()) return vl::Err(*failure);
  return std::move(s->writer).finish();
}

void BackgroundWriter::cancel() && {
  std::unique_ptr<State> s = std::move(state_);
  s->stop();  // at most `depth` frames more reach the pipe; the thread must be done with the writer
  std::move(s->writer).cancel();
}

}  // namespace vl_media::writer

/*
 * Feeds raw frames to an ffmpeg child process through its stdin and, once ffmpeg succeeds, renames
 * the partial file it wrote to the output's name. Starting a writer creates the side files and the
 * process; frames follow, converted to YUV planes first where the encoder is fed those, and
 * finishing closes the pipe and waits. The active_ flag marks the one object that owns the process
 * and files: moves hand it on, and discarding acts only while it is set, so a writer dropped at
 * any point cleans up once.
 */
#include "vl_media/writer/video_writer.h"

#include <map>
#include <mutex>
#include <unistd.h>

#include "output_files.h"
#include "rgba_to_yuv420p.h"
#include "vl_core/unicode.h"
#include "vl_media/ffmpeg/tool_location.h"
#include "vl_media/writer/chapters_metadata.h"
#include "vl_media/writer/encoder_arguments.h"

namespace vl_media::writer {
namespace {

namespace fs = std::filesystem;

// ffmpeg's error output as text; output that is not UTF-8 gives no text.
std::string error_output(vl_platform::ChildProcess& child) {
  std::string bytes = child.take_stderr();
  return vl::unicode::is_valid_utf8(bytes) ? bytes : std::string();
}

void remove_quietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

// Asks only about the codec in use; the other flags keep their defaults. ProRes needs a trial
// encode to count, the others only has_encoder.
HardwareEncoders hardware_for(VideoCodec codec) {
  HardwareEncoders hw;
  switch (codec) {
    case VideoCodec::H264: hw.h264 = ffmpeg::has_encoder("h264_videotoolbox"); break;
    case VideoCodec::Hevc: hw.hevc = ffmpeg::has_encoder("hevc_videotoolbox"); break;
    case VideoCodec::ProRes: hw.prores = encoder_works("prores_videotoolbox", "bgra"); break;
    case VideoCodec::Gif:
    case VideoCodec::WebM: break;
  }
  return hw;
}

}  // namespace

vl::Result<VideoWriter, MediaError> VideoWriter::spawn(const fs::path& output, const WriterOptions& options) {
  return start(output, options, Output::Video);
}

vl::Result<VideoWriter, MediaError> VideoWriter::start(const fs::path& output, const WriterOptions& options,
                                                       Output kind) {
  const bool video = kind == Output::Video;
  auto command = ffmpeg::ffmpeg_command();
  if (!command) return vl::Err(command.error());

  VideoWriter writer;  // from here on, dropping it removes whatever was created
  writer.output_ = output;
  writer.active_ = true;
  writer.planes_ = video && feeds_yuv420p(options);
  writer.width_ = options.width;
  writer.height_ = options.height;
  if (video && needs_chapters_file(options)) {
    // The last chapter needs an end: without a duration, one starting at 5000 ms ends at 6000.
    // back() relies on needs_chapters_file being false when there are no chapters.
    const double end = options.duration_ms ? *options.duration_ms : options.chapters.back().start_ms + 1000;
    auto file = write_chapters_file(chapters_metadata(options.chapters, end));
    if (!file) return vl::Err(file.error());
    writer.chapters_ = *file;
  }
  auto partial = create_partial_output(output);
  if (!partial) return vl::Err(partial.error());
  writer.partial_ = *partial;

  const std::optional<std::string> chapters_arg =
      writer.chapters_ ? std::optional<std::string>(writer.chapters_->string()) : std::nullopt;
  const auto args = video ? encoder_arguments(options, writer.partial_.string(), chapters_arg, hardware_for(options.codec))
                          : gif_palette_arguments(options, writer.partial_.string());
  command->args.insert(command->args.end(), args.begin(), args.end());
  command->stdin_mode = vl_platform::Stream::Pipe;
  command->stderr_mode = vl_platform::Stream::Pipe;
  auto child = vl_platform::ChildProcess::spawn(*command);
  if (!child) return vl::Err(MediaError::io_error(child.error()));
  writer.child_ = std::move(*child);
  return writer;
}

vl::Result<void, MediaError> VideoWriter::write_frame(std::span<const std::uint8_t> frame) {
  // Writing again after ffmpeg went away is the caller's mistake, but not worth a crash.
  if (!child_.has_stdin()) return vl::Err(MediaError::io_message("writer already finished"));
  if (planes_) {
    // At 1920 x 1080 that is 2073600 pixels: 3110400 bytes are taken as planes, 8294400 as RGBA,
    // and other sizes are refused, since ffmpeg would cut the stream into frames at the wrong
    // places.
    const std::size_t pixels = std::size_t{width_} * height_;
    if (frame.size() == pixels * 3 / 2) return write_raw(frame);  // made by frame_to_planes
    if (frame.size() != pixels * 4) {
      return vl::Err(MediaError::io_message("a frame of " + std::to_string(frame.size()) + " bytes, not " +
                                            std::to_string(pixels * 4)));
    }
    // The buffer is a member so that its memory is reused from frame to frame.
    frame_to_planes(frame, width_, height_, planes_bytes_);
    frame = planes_bytes_;
  }
  return write_raw(frame);
}

void frame_to_planes(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                     std::vector<std::uint8_t>& out) {
  out.resize(std::size_t{width} * height * 3 / 2);
  rgba_to_yuv420p(rgba, width, height, out);
}

// Only a planes frame at least one page larger than the pipe qualifies. With a 65536-byte pipe and
// 4096-byte pages the limit is 69632: a 1920 x 1080 frame passes, a 160 x 120 one (28800 bytes)
// does not. The page > 0 test comes before the cast because a failed sysconf gives -1, which would
// wrap the sum to capacity - 1.
bool VideoWriter::lends(std::size_t bytes) const {
  const long page = ::sysconf(_SC_PAGESIZE);
  const std::size_t capacity = child_.stdin_capacity();
  return planes_ && page > 0 && capacity > 0 && bytes == std::size_t{width_} * height_ * 3 / 2 &&
         bytes >= capacity + static_cast<std::size_t>(page);
}

// A frame that does not qualify takes the ordinary road, which also accepts RGBA and checks the
// size.
vl::Result<void, MediaError> VideoWriter::lend_frame(std::span<const std::uint8_t> planes) {
  if (!child_.has_stdin()) return vl::Err(MediaError::io_message("writer already finished"));
  if (!lends(planes.size())) return write_frame(planes);
  return write_raw(planes, true);
}

vl::Result<void, MediaError> VideoWriter::write_raw(std::span<const std::uint8_t> frame, bool lend) {
  auto written = lend ? child_.lend_stdin(std::as_bytes(frame)) : child_.write_stdin(std::as_bytes(frame));
  if (written) return {};
  if (written.error() != std::errc::broken_pipe) return vl::Err(MediaError::io_error(written.error()));
  // ffmpeg stopped reading before the last frame: the export has failed, whatever its exit code.
  child_.close_stdin();
  auto code = child_.wait();
  if (!code) return vl::Err(MediaError::io_error(code.error()));
  // Kept for finish(), which returns this error before it looks at the exit code; with stdin
  // closed, further frames are refused.
  input_failure_ = MediaError::ffmpeg_failed(vl_platform::exit_status_text(*code), error_output(child_));
  return vl::Err(*input_failure_);
}

vl::Result<fs::path, MediaError> VideoWriter::finish() && {
  VideoWriter self = std::move(*this);  // dropped on every road out, which cleans up
  if (self.input_failure_) return vl::Err(*self.input_failure_);
  // The closed pipe is ffmpeg's end of input. Waiting first would hang, with ffmpeg waiting for
  // more frames.
  self.child_.close_stdin();
  auto code = self.child_.wait();
  if (!code) return vl::Err(MediaError::io_error(code.error()));
  if (*code != 0) {
    return vl::Err(MediaError::ffmpeg_failed(vl_platform::exit_status_text(*code), error_output(self.child_)));
  }
  std::error_code ec;
  // Both names are in the same folder, so this is a plain rename that replaces an older output in
  // one step; until then that output is untouched.
  fs::rename(self.partial_, self.output_, ec);
  if (ec) return vl::Err(MediaError::io_error(ec));
  // Tells discard() that no partial is left; it still runs when `self` goes, and removes the
  // chapters file.
  self.partial_.clear();
  return self.output_;
}

void VideoWriter::cancel() && {
  VideoWriter self = std::move(*this);
  self.discard();
}

VideoWriter::~VideoWriter() { discard(); }

// Ends ffmpeg before deleting anything, as a process still running could go on writing to the
// partial. Clearing active_ first makes a second call, such as the destructor's after cancel(), do
// nothing.
void VideoWriter::discard() noexcept {
  if (!active_) return;
  active_ = false;
  child_.close_stdin();
  child_.kill();
  (void)child_.wait();
  if (!partial_.empty()) remove_quietly(partial_);
  remove_chapters_file();
}

void VideoWriter::remove_chapters_file() noexcept {
  if (chapters_) remove_quietly(*chapters_);
  chapters_.reset();
}

// Clearing other.active_ is what makes the move sound: otherwise the destructor of `other` could
// delete files that now belong to this writer.
VideoWriter::VideoWriter(VideoWriter&& other) noexcept
    : child_(std::move(other.child_)),
      output_(std::move(other.output_)),
      partial_(std::move(other.partial_)),
      chapters_(std::move(other.chapters_)),
      input_failure_(std::move(other.input_failure_)),
      planes_(other.planes_),
      width_(other.width_),
      height_(other.height_),
      planes_bytes_(std::move(other.planes_bytes_)),
      active_(std::exchange(other.active_, false)) {}

VideoWriter& VideoWriter::operator=(VideoWriter&& other) noexcept {
  if (this != &other) {
    // Our own process and files must go before their handles and paths are overwritten.
    discard();
    child_ = std::move(other.child_);
    output_ = std::move(other.output_);
    partial_ = std::move(other.partial_);
    chapters_ = std::move(other.chapters_);
    input_failure_ = std::move(other.input_failure_);
    planes_ = other.planes_;
    width_ = other.width_;
    height_ = other.height_;
    planes_bytes_ = std::move(other.planes_bytes_);
    active_ = std::exchange(other.active_, false);
  }
  return *this;
}

// Encodes a tenth of a second of grey to nowhere and takes exit code 0 as proof. The answer is
// kept per encoder and pixel format ("prores_videotoolbox/bgra") while the process runs, a false
// one too, so the cost is paid once.
bool encoder_works(std::string_view encoder, std::string_view pixel_format) {
  static std::mutex lock;
  static std::map<std::string, bool, std::less<>> tried;
  const std::string key = std::string(encoder) + "/" + std::string(pixel_format);
  {
    std::lock_guard guard(lock);
    if (auto it = tried.find(key); it != tried.end()) return it->second;
  }
  // The trial runs without the lock; two threads asking at once may both run it.
  bool works = false;
  if (ffmpeg::has_encoder(encoder)) {
    if (auto command = ffmpeg::ffmpeg_command()) {
      command->args.insert(command->args.end(), {"-f", "lavfi", "-i", "color=c=gray:s=64x64:d=0.1", "-c:v",
                                                 std::string(encoder), "-pix_fmt", std::string(pixel_format), "-f",
                                                 "null", "-"});
      if (auto child = vl_platform::ChildProcess::spawn(*command)) {
        auto code = child->wait();
        works = code && *code == 0;
      }
    }
  }
  std::lock_guard guard(lock);
  // If another thread stored its answer meanwhile, emplace leaves that one in place.
  tried.emplace(key, works);
  return works;
}

}  // namespace vl_media::writer

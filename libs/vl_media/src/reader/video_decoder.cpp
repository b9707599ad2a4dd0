#include "vl_media/reader/video_decoder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <stop_token>
#include <thread>

#include "vl_core/channel.h"

#include "hls.h"
#include "number_text.h"
#include "spare_ffmpeg.h"
#include "yuv_to_rgba.h"
#include "vl_core/unicode.h"
#include "vl_media/ffmpeg/tool_location.h"
#include "vl_media/probe.h"

namespace vl_media::reader {

PictureSize output_size(PictureSize source, std::optional<std::uint32_t> max_width) {
  if (!max_width || *max_width >= source.width) return source;
  const std::uint32_t m = *max_width;
  const double height = static_cast<double>(m) * source.height / source.width;
  return {m & ~1u, round_to_u32(height) & ~1u};
}

unsigned default_decode_threads(unsigned cores) { return std::max(2u, cores / 4); }

unsigned seek_decode_threads(unsigned cores) { return std::clamp(cores, 1u, 8u); }

unsigned decode_threads(PictureSize source, unsigned cores) {
  constexpr std::uint64_t kOneThreadPixels = 640 * 480;
  if (std::uint64_t{source.width} * source.height <= kOneThreadPixels) return 1;
  return default_decode_threads(cores);
}

namespace {

// Where decoding starts, as -ss takes it: seconds after the file's start (after the first listed
// segment's, for segments); empty for the start.
std::string start_text(const DecodeOptions& options, const std::optional<SegmentSeek>& seek) {
  const double start_ms = seek ? options.start_ms - seek->segment_start_ms : options.start_ms;
  return start_ms > 0 ? fixed_decimals(start_ms / 1000.0, 3) : std::string();
}

std::string video_filters(double fps, PictureSize size) {
  return "fps=" + shortest_decimal(fps) + ",scale=" + std::to_string(size.width) + ":" +
         std::to_string(size.height) + ":flags=bicubic";
}

std::string pixel_format(const DecodeOptions& options, bool planes) {
  return planes ? "yuv420p" : options.bgra ? "bgra" : "rgba";
}

vl::Result<vl_platform::ChildProcess, MediaError> spawn_decoder(const vl_platform::Command& command) {
  auto child = vl_platform::ChildProcess::spawn(command);
  if (!child) return vl::Err(MediaError::io_error(child.error()));
  return std::move(*child);
}

}  // namespace

std::vector<std::string> decode_arguments(const std::filesystem::path& path, const DecodeOptions& options, double fps,
                                          PictureSize size, const std::optional<SegmentSeek>& seek, bool planes) {
  std::vector<std::string> args;
  if (const std::string start = start_text(options, seek); !start.empty()) args.insert(args.end(), {"-ss", start});
  if (!seek && is_hls_playlist(path)) {
    const auto hls = hls_input_arguments(path);
    args.insert(args.end(), hls.begin(), hls.end());
  }
  if (options.threads) args.insert(args.end(), {"-threads", std::to_string(*options.threads)});
  args.insert(args.end(), {"-i", seek ? seek->input : path.string(), "-an", "-sn", "-dn", "-vf",
                           video_filters(fps, size), "-f", "rawvideo", "-pix_fmt", pixel_format(options, planes), "-"});
  return args;
}

// The pipe from ffmpeg, read on the caller's thread or, with read-ahead, on a thread of its own
// that queues the frames (and the end or the failure) for the caller in order. 4:2:0 planes
// read ahead are read off the pipe on one thread and turned into pictures on another, so
// ffmpeg is not kept waiting on a full pipe while a frame is converted.
struct VideoDecoder::Pipe {
  using Item = vl::Result<std::optional<VideoFrame>, MediaError>;
  using PlanesItem = vl::Result<std::optional<std::shared_ptr<PlanesBytes>>, MediaError>;

  vl_platform::ChildProcess child;
  PictureSize size;
  double fps = 60;
  double start_ms = 0;
  bool bgra = false;
  std::optional<YuvFactors> planes;  // set: ffmpeg writes 4:2:0 planes, converted here
  std::uint64_t frames_read = 0;
  bool failure_reported = false;
  std::shared_ptr<std::pmr::memory_resource> picture_memory;  // none: the heap
  // Pictures and planes; one is written again once no frame handed out holds it.
  std::shared_ptr<DecodeBuffers> buffers;
  bool keep_planes = false;
  std::optional<vl::Receiver<Item>> ahead;
  std::jthread thread, planes_thread;
  // The reading thread reaps ffmpeg at the stream's end while the owner may be killing it: a
  // process reaped is never signalled, as its id may be another's by then.
  std::mutex reaping;

  Pipe(vl_platform::ChildProcess c, PictureSize s, double f, const DecodeOptions& o, std::optional<vl::YuvColours> p)
      : child(std::move(c)), size(s), fps(f), start_ms(o.start_ms), bgra(o.bgra), picture_memory(o.picture_memory),
        buffers(o.buffers ? o.buffers : std::make_shared<DecodeBuffers>()), keep_planes(o.keep_planes) {
    if (p) planes = yuv_factors(*p);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    if (ahead) ahead->close();  // a thread waiting for room gives up
    // A thread waiting on the pipe of an ffmpeg that stalls (a segment that never comes) would
    // wait for good: ffmpeg goes first, which ends its pipe.
    if (thread.joinable() || planes_thread.joinable()) {
      std::lock_guard lock(reaping);
      child.kill();
    }
    // The converting thread first: it holds the planes channel, whose closing ends the other.
    for (std::jthread* t : {&thread, &planes_thread}) {
      if (!t->joinable()) continue;
      t->request_stop();
      t->join();  // at most one frame's read away
    }
  }

  void start_reading_ahead(std::size_t depth) {
    auto [tx, rx] = vl::channel<Item>(depth);
    ahead.emplace(std::move(rx));
    if (planes) return start_converting_apart(std::move(tx));
    thread = std::jthread([this, tx = std::move(tx)](std::stop_token stop) {
      while (!stop.stop_requested()) {
        Item item = read();
        const bool last = !item || !*item;
        if (!tx.send(std::move(item), stop) || last) return;
      }
    });
  }

  void start_converting_apart(vl::Sender<Item> tx) {
    auto [planes_tx, planes_rx] = vl::channel<PlanesItem>(1);
    planes_thread = std::jthread([this, planes_tx = std::move(planes_tx)](std::stop_token stop) {
      while (!stop.stop_requested()) {
        PlanesItem item = read_planes();
        const bool last = !item || !*item;
        if (!planes_tx.send(std::move(item), stop) || last) return;
      }
    });
    thread = std::jthread([this, tx = std::move(tx), planes_rx = std::move(planes_rx)](std::stop_token stop) mutable {
      while (!stop.stop_requested()) {
        auto raw = planes_rx.recv(stop);
        if (!raw) return;  // the reading thread ended, after the end or a failure, or was stopped
        Item item = converted(*raw);
        const bool last = !item || !*item;
        if (!tx.send(std::move(item), stop) || last) return;
      }
    });
  }

  Item next(std::stop_token stop = {}) {
    if (!ahead) return read();
    auto item = ahead->recv(stop);
    if (!item) return std::optional<VideoFrame>();  // the thread ended after the end or a failure
    return std::move(*item);
  }

  std::size_t planes_bytes() const {
    return std::size_t{size.width} * size.height + 2 * (std::size_t{size.width / 2} * (size.height / 2));
  }

  // One frame's bytes off the pipe: true once `into` is full, false at the end of the stream.
  vl::Result<bool, MediaError> read_whole(std::span<std::uint8_t> into) {
    std::size_t filled = 0;
    while (filled < into.size()) {
      auto n = child.read_stdout(std::as_writable_bytes(into.subspan(filled)));
      if (!n) return vl::Err(MediaError::io_error(n.error()));
      if (*n == 0) {
        if (filled == 0) return false;
        return vl::Err(MediaError::probe("truncated frame from ffmpeg"));
      }
      filled += *n;
    }
    return true;
  }

  VideoFrame frame_of(std::shared_ptr<PictureBytes> buffer) {
    // Each time comes from the count, so times never drift.
    const double time_ms = start_ms + static_cast<double>(frames_read) * 1000.0 / fps;
    ++frames_read;
    return VideoFrame{std::move(buffer), time_ms, size.width, size.height, bgra, nullptr};
  }

  std::shared_ptr<PictureBytes> free_picture() {
    return buffers->picture(std::size_t{size.width} * size.height * 4, picture_memory);
  }

  Item read() {
    if (planes) {
      PlanesItem raw = read_planes();
      return converted(raw);
    }
    auto buffer = free_picture();
    auto filled = read_whole(*buffer);
    if (!filled) return vl::Err(std::move(filled.error()));
    if (!*filled) return end_of_stream();
    return std::optional<VideoFrame>(frame_of(std::move(buffer)));
  }

  PlanesItem read_planes() {
    std::shared_ptr<PlanesBytes> into = buffers->planes_read(planes_bytes());
    auto filled = read_whole(*into);
    if (!filled) return vl::Err(std::move(filled.error()));
    if (!*filled) {
      auto end = end_of_stream();
      if (!end) return vl::Err(std::move(end.error()));
      return std::optional<std::shared_ptr<PlanesBytes>>();
    }
    return std::optional(std::move(into));
  }

  // The picture that planes read off the pipe make, or the end or the failure met instead.
  // Planes handed on take the place of the raw buffer, which gets the bytes they had before.
  Item converted(PlanesItem& raw) {
    if (!raw) return vl::Err(std::move(raw.error()));
    if (!*raw) return std::optional<VideoFrame>();
    PlanesBytes& read = ***raw;
    auto buffer = free_picture();
    if (!keep_planes) {
      yuv420p_to_rgba(read, size.width, size.height, *planes, bgra, buffer->data());
      return std::optional<VideoFrame>(frame_of(std::move(buffer)));
    }
    std::shared_ptr<FramePlanes> kept = buffers->planes_kept();
    PlanesBytes earlier = std::move(kept->bytes());
    *kept = FramePlanes(std::move(read), size.width, size.height, *planes, bgra);
    read = std::move(earlier);
    VideoFrame frame = frame_of(std::move(buffer));
    frame.planes = kept;
    return std::optional<VideoFrame>(std::move(frame));
  }

  Item end_of_stream() {
    auto code = [&] {
      std::lock_guard lock(reaping);
      return child.wait();
    }();
    if (!code) return vl::Err(MediaError::io_error(code.error()));
    if (*code == 0 || failure_reported) return std::optional<VideoFrame>();
    // A decoder that stopped with an error has not reached the end of the video, whatever it
    // wrote: telling the owner "end" would freeze an export on its last frame.
    failure_reported = true;
    return vl::Err(MediaError::ffmpeg_failed(vl_platform::exit_status_text(*code),
                                             vl::unicode::to_valid_utf8(child.take_stderr())));
  }
};

VideoDecoder::VideoDecoder(vl_platform::ChildProcess child, DecodeOptions options, PictureSize size,
                           std::optional<vl::YuvColours> planes)
    : options_(std::move(options)), fps_(options_.fps.value_or(60.0)), size_(size) {
  pipe_ = std::make_unique<Pipe>(std::move(child), size_, fps_, options_, planes);
  if (options_.read_ahead > 0) pipe_->start_reading_ahead(options_.read_ahead);
}

VideoDecoder::VideoDecoder(VideoDecoder&&) noexcept = default;
VideoDecoder& VideoDecoder::operator=(VideoDecoder&&) noexcept = default;
VideoDecoder::~VideoDecoder() = default;

VideoDecoder VideoDecoder::over(vl_platform::ChildProcess child, const DecodeOptions& options, PictureSize size,
                                std::optional<vl::YuvColours> planes) {
  return VideoDecoder(std::move(child), options, size, planes);
}

vl::Result<VideoDecoder, MediaError> VideoDecoder::open(const std::filesystem::path& path,
                                                        const DecodeOptions& options) {
  auto info = probe_cached(path);
  if (!info) return vl::Err(info.error());
  const StreamInfo* video = nullptr;
  for (const StreamInfo& s : info->streams) {
    if (s.codec_type == "video") {
      video = &s;
      break;
    }
  }
  if (!video) return vl::Err(MediaError::probe(path.string() + ": no video stream"));
  const PictureSize source{video->width.value_or(0), video->height.value_or(0)};
  const PictureSize size = output_size(source, options.max_width);
  if (size.width == 0 || size.height == 0) {
    return vl::Err(MediaError::probe(path.string() + ": video stream has no picture size"));
  }
  const double fps = options.fps.value_or(60.0);
  // Odd sizes have no whole chroma plane; other formats (10-bit, 4:4:4, full-range "j") are
  // left to ffmpeg to convert.
  const bool planes = size.width % 2 == 0 && size.height % 2 == 0 && video->pix_fmt == "yuv420p";

  DecodeOptions chosen = options;
  if (!chosen.threads) chosen.threads = decode_threads(source, std::thread::hardware_concurrency());

  auto command = ffmpeg::ffmpeg_command();
  if (!command) return vl::Err(command.error());
  std::optional<SegmentSeek> seek;
  // A playlist cut before its end tag is read as its segments from the start too: ffmpeg's
  // playlist reader would wait on it after its last segment.
  if (is_hls_playlist(path)) {
    const auto listed = playlist_segments_file(path);
    if (listed && (options.start_ms > 0 || !listed->ended)) seek = segment_seek(*listed, options.start_ms);
  }
  command->stdout_mode = vl_platform::Stream::Pipe;
  command->stderr_mode = vl_platform::Stream::Pipe;
  std::optional<LateInput> late;
  if (options.from_spare) {
    late = late_input(path, start_text(chosen, seek), video_filters(fps, size), seek, info->format);
  }
  const auto append = [&](const std::vector<std::string>& args) {
    command->args.insert(command->args.end(), args.begin(), args.end());
  };
  if (late) {
    append(spare_arguments(*chosen.threads, pixel_format(chosen, planes)));
    command->stdin_mode = vl_platform::Stream::Pipe;
    command->second_input_mode = vl_platform::Stream::Pipe;
  } else {
    if (seek) command->working_dir = path.parent_path().empty() ? "." : path.parent_path().string();
    append(decode_arguments(path, chosen, fps, size, seek, planes));
  }
  auto child = late ? start_from_spare(*command, *late) : spawn_decoder(*command);
  if (!child) return vl::Err(child.error());

  VideoDecoder decoder(std::move(*child), chosen, size,
                       planes ? std::optional(video->yuv_colours()) : std::nullopt);
  decoder.path_ = path;
  decoder.duration_ms_ = vl_media::duration_ms(*info).value_or(0.0);
  decoder.source_ = source;
  decoder.source_fps_ = video->base_frame_rate();
  return decoder;
}

vl::Result<std::optional<VideoFrame>, MediaError> VideoDecoder::next_frame() { return next_frame(std::stop_token()); }

vl::Result<std::optional<VideoFrame>, MediaError> VideoDecoder::next_frame(std::stop_token stop) {
  auto item = pipe_->next(std::move(stop));
  if (item && *item) ++frames_read_;
  return item;
}

}  // namespace vl_media::reader

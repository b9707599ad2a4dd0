#pragma once
// Decoding a video file into raw RGBA (or BGRA) pictures over ffmpeg's standard output. An
// 8-bit 4:2:0 stream comes through the pipe as its planes and is converted on the reading side.
//
// One decoder is one running ffmpeg from one start time; to seek, drop it and open another
// (the file's probe is kept, so only ffmpeg starts again). ffmpeg scales and sets the frame
// rate, and converts every format but 4:2:0, so the bytes from the pipe are the frame or its
// planes. With `read_ahead`, a thread of the decoder's own reads the pipe into a queue of that
// many frames, so decoding goes on while the caller works; dropping the decoder stops it. Frame
// buffers are reused once no one holds them, by the next decoder too where both are given the
// same DecodeBuffers.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <memory_resource>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "vl_core/result.h"
#include "vl_core/yuv_colours.h"
#include "vl_media/media_error.h"
#include "vl_media/reader/decode_buffers.h"
#include "vl_media/reader/frame_planes.h"
#include "vl_media/reader/segment_seek.h"
#include "vl_platform/child_process.h"

namespace vl_media::reader {

struct DecodeOptions {
  std::optional<double> fps;               // output frame rate; none means 60
  std::optional<std::uint32_t> max_width;  // largest output width; none means the stream's size
  double start_ms = 0;                     // where decoding starts; 0 or less: the start
  bool bgra = false;                       // byte order B, G, R, A instead of R, G, B, A
  std::size_t read_ahead = 0;              // frames read ahead on the decoder's thread; 0: none
  std::optional<unsigned> threads;         // ffmpeg's decoding threads; none: decode_threads
  // Where pictures are decoded into; none: the heap. Kept alive by every picture made in it.
  std::shared_ptr<std::pmr::memory_resource> picture_memory;
  // The buffers frames are read and converted into, shared with the decoders before and after
  // this one; none: the decoder's own.
  std::shared_ptr<DecodeBuffers> buffers;
  // A stream that comes as 4:2:0 planes hands them on with each frame, its picture left
  // unwritten for the user to convert what it needs of them (VideoFrame::planes).
  bool keep_planes = false;
  // Start from an ffmpeg started ahead, one that has loaded its libraries already (a tenth of
  // a second off a seek's picture, the same frames), for a decode the user waits on; another
  // is started for the next. Where the file cannot be handed to one, ffmpeg starts as usual.
  bool from_spare = false;
};

struct VideoFrame {
  // width x height x 4, top row first; with `planes`, the memory for the picture, which holds
  // only what its user converted into it.
  std::shared_ptr<const PictureBytes> data;
  double time_ms = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool bgra = false;
  std::shared_ptr<const FramePlanes> planes;  // set only where DecodeOptions::keep_planes is
};

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The output size: with a maximum width strictly below the source width, that width and the
// proportional height, each rounded down to even; otherwise the source size unchanged.
PictureSize output_size(PictureSize source, std::optional<std::uint32_t> max_width);

// ffmpeg's decoding threads on a machine of `cores`: a quarter of them, at least two. A picture
// decoded is drawn and often encoded beside it, and a decoder on every core starves the
// drawing's threads of the cores it does not need: two threads still decode 1080p at six times
// the usual 30 frames a second.
unsigned default_decode_threads(unsigned cores);

// ffmpeg's decoding threads for a stream of `source` size on a machine of `cores`: one for a
// picture of at most 640 x 480 pixels (a camera's), which one thread decodes many times faster
// than it is shown, and where more threads only add the CPU of starting and feeding them (a
// fifth more a start); otherwise default_decode_threads.
unsigned decode_threads(PictureSize source, unsigned cores);

// ffmpeg's decoding threads for a seek the user waits on, with nothing else to draw meanwhile:
// every core, up to eight. Each thread more delays the first picture by a frame and costs its
// start; past eight that costs a seek more than decoding its frames faster gains.
unsigned seek_decode_threads(unsigned cores);

// ffmpeg's arguments after the common ones, for decoding `path` at `fps` into `size`. With
// `seek`, the input is its segments instead (ffmpeg then runs in the playlist's folder). With
// `planes`, ffmpeg writes 4:2:0 planes, not RGBA.
std::vector<std::string> decode_arguments(const std::filesystem::path& path, const DecodeOptions& options, double fps,
                                          PictureSize size, const std::optional<SegmentSeek>& seek = std::nullopt,
                                          bool planes = false);

class VideoDecoder {
 public:
  // Probes `path`, then starts ffmpeg; does not wait for the first frame. A video stream
  // without a picture size is refused here (it could only yield empty frames).
  [[nodiscard]] static vl::Result<VideoDecoder, MediaError> open(const std::filesystem::path& path,
                                                                 const DecodeOptions& options);

  // The next picture in order, nothing at the end of the video. Blocks until a whole frame
  // has arrived. ffmpeg exiting with a non-zero code is a failure (reported once; later
  // calls see the end).
  [[nodiscard]] vl::Result<std::optional<VideoFrame>, MediaError> next_frame();
  // The same, but with `read_ahead` a stop request ends the wait with nothing as well, the
  // decoder going on where it was: after a seek ffmpeg sends nothing until it has decoded up to
  // the start, which a caller may no longer want.
  [[nodiscard]] vl::Result<std::optional<VideoFrame>, MediaError> next_frame(std::stop_token stop);

  const DecodeOptions& options() const { return options_; }
  const std::filesystem::path& path() const { return path_; }
  double fps() const { return fps_; }
  double duration_ms() const { return duration_ms_; }
  // Frames handed to the caller so far.
  std::uint64_t frames_read() const { return frames_read_; }
  std::uint32_t width() const { return size_.width; }
  std::uint32_t height() const { return size_.height; }
  std::uint32_t source_width() const { return source_.width; }
  std::uint32_t source_height() const { return source_.height; }
  // The stream's base frame rate (StreamInfo::base_frame_rate), when the probe tells it.
  std::optional<double> source_fps() const { return source_fps_; }

  // Start a decoder over an already running child (for tests of the reading and end rules),
  // which writes 4:2:0 planes in `planes` colours where given, else pictures as asked.
  static VideoDecoder over(vl_platform::ChildProcess child, const DecodeOptions& options, PictureSize size,
                           std::optional<vl::YuvColours> planes = std::nullopt);

  VideoDecoder(VideoDecoder&&) noexcept;
  VideoDecoder& operator=(VideoDecoder&&) noexcept;
  ~VideoDecoder();

 private:
  struct Pipe;  // the child and its reading; on the heap, where the read-ahead thread finds it
  VideoDecoder(vl_platform::ChildProcess child, DecodeOptions options, PictureSize size,
               std::optional<vl::YuvColours> planes);

  DecodeOptions options_;
  std::unique_ptr<Pipe> pipe_;  // its ffmpeg is killed and reaped when the decoder is dropped
  std::filesystem::path path_;
  double fps_ = 60.0;
  double duration_ms_ = 0;
  std::uint64_t frames_read_ = 0;
  PictureSize size_;
  PictureSize source_;
  std::optional<double> source_fps_;
};

}  // namespace vl_media::reader

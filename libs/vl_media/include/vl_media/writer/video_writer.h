#pragma once
// The export encoder: one ffmpeg per export that takes raw frames on its standard input,
// reads and mixes the audio inputs itself, attaches the chapters and writes the output.
//
// ffmpeg writes to a temporary sibling of the output path with the same extension (so it
// picks the same container); only a successful finish renames it over the output. A cancel,
// a failure or dropping the writer therefore never touches a file that was already there.
//
//   auto w = VideoWriter::spawn("out.mp4", options);
//   for (each frame) if (auto r = w->write_frame(pixels); !r) return r.error();
//   auto path = std::move(*w).finish();

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vl_core/result.h"
#include "vl_media/media_error.h"
#include "vl_media/writer/writer_options.h"
#include "vl_platform/child_process.h"

namespace vl_media::writer {

class VideoWriter {
 public:
  // Writes the chapters file when there are chapters (not for GIF), builds the command line
  // and starts ffmpeg.
  [[nodiscard]] static vl::Result<VideoWriter, MediaError> spawn(const std::filesystem::path& output,
                                                                 const WriterOptions& options);

  // Hands one frame (width x height x 4 bytes, top row first) to ffmpeg, as planes where
  // feeds_yuv420p holds; there it also takes the planes frame_to_planes made of a frame
  // (width x height x 3 / 2 bytes), as they are. Returns once the pipe has taken all of it. ffmpeg gone is
  // FfmpegFailed with its error output, after which the writer takes no more frames.
  [[nodiscard]] vl::Result<void, MediaError> write_frame(std::span<const std::uint8_t> frame);

  // True when frames of `bytes` may be lent to ffmpeg (lend_frame): they are planes, and larger
  // than ffmpeg's pipe by a page at least, so that lending the next one leaves none of this one's
  // bytes in the pipe.
  bool lends(std::size_t bytes) const;
  // As write_frame for the planes of a frame where lends() holds, but ffmpeg's pipe reads them
  // where they are, without their copy into the pipe: they must stay unchanged until the next
  // frame has been lent, or until ffmpeg has ended (finish, cancel or drop).
  [[nodiscard]] vl::Result<void, MediaError> lend_frame(std::span<const std::uint8_t> planes);

  // Ends the input, waits for ffmpeg and puts the file in place; returns the output path.
  [[nodiscard]] vl::Result<std::filesystem::path, MediaError> finish() &&;

  // Stops ffmpeg at once and removes what it wrote. The output path is left as it was.
  void cancel() &&;

  // Dropping a writer that was neither finished nor cancelled stops ffmpeg and removes what
  // it wrote, as a cancel does.
  ~VideoWriter();
  VideoWriter(VideoWriter&& other) noexcept;
  VideoWriter& operator=(VideoWriter&& other) noexcept;
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  const std::filesystem::path& partial_path() const { return partial_; }
  const std::optional<std::filesystem::path>& chapters_file() const { return chapters_; }

 private:
  friend class GifPalette;
  enum class Output { Video, GifPalette };
  // As spawn, for the video or for the palette image of a GIF (gif_palette_arguments).
  static vl::Result<VideoWriter, MediaError> start(const std::filesystem::path& output, const WriterOptions& options,
                                                   Output kind);
  VideoWriter() = default;
  void discard() noexcept;  // stop ffmpeg, remove the partial output and the chapters file
  void remove_chapters_file() noexcept;
  // To the pipe as it is, copied or lent.
  vl::Result<void, MediaError> write_raw(std::span<const std::uint8_t> frame, bool lend = false);

  vl_platform::ChildProcess child_;
  std::filesystem::path output_;
  std::filesystem::path partial_;
  std::optional<std::filesystem::path> chapters_;
  std::optional<MediaError> input_failure_;  // ffmpeg stopped taking frames
  // Where frames go as planes: their size, and the planes of the frame being written.
  bool planes_ = false;
  std::uint32_t width_ = 0, height_ = 0;
  std::vector<std::uint8_t> planes_bytes_;
  bool active_ = false;
};

// The planes write_frame makes of an RGBA frame where feeds_yuv420p holds, into `out` (resized):
// made by a caller where the frame was drawn, the frame is not copied to reach the writer.
void frame_to_planes(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                     std::vector<std::uint8_t>& out);

// True when the located ffmpeg lists `encoder` and a 0.1 s trial encode of a 64 x 64 grey
// picture in `pixel_format` succeeds. Answers are kept for the process.
bool encoder_works(std::string_view encoder, std::string_view pixel_format);

}  // namespace vl_media::writer

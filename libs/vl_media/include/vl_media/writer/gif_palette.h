#pragma once
// The palette of a GIF export, made by ffmpeg from frames written to it before the GIF's own
// encoder starts: that one then maps each frame onto it as it comes (WriterOptions::gif_palette),
// where a palette made in the same ffmpeg would hold every frame of the video until the last.
// The frames given may be a sample of the video's. The image lies beside the GIF, under a
// partial file's name (so a crashed export's is cleared as its partial output is), and is
// removed when its owner goes.
//
//   auto palette = GifPalette::spawn("out.gif", options);
//   for (each sampled frame) if (auto r = palette->write_frame(pixels); !r) return r.error();
//   if (auto r = palette->finish(); !r) return r.error();
//   options.gif_palette = palette->path().string();

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "vl_core/result.h"
#include "vl_media/media_error.h"
#include "vl_media/writer/video_writer.h"
#include "vl_media/writer/writer_options.h"

namespace vl_media::writer {

class GifPalette {
 public:
  // Starts ffmpeg on frames of `options`' size and order, for the GIF at `gif`.
  [[nodiscard]] static vl::Result<GifPalette, MediaError> spawn(const std::filesystem::path& gif,
                                                                const WriterOptions& options);

  // One frame (width x height x 4 bytes, top row first), as VideoWriter::write_frame takes it.
  [[nodiscard]] vl::Result<void, MediaError> write_frame(std::span<const std::uint8_t> frame);

  // Ends the input and waits for the palette image; from then on path() names it.
  [[nodiscard]] vl::Result<void, MediaError> finish();

  const std::filesystem::path& path() const { return path_; }

  // Stops ffmpeg if it still runs and removes the image and what ffmpeg wrote.
  ~GifPalette();
  GifPalette(GifPalette&& other) noexcept;
  GifPalette& operator=(GifPalette&& other) noexcept;
  GifPalette(const GifPalette&) = delete;
  GifPalette& operator=(const GifPalette&) = delete;

 private:
  GifPalette() = default;
  void remove() noexcept;

  std::optional<VideoWriter> writer_;  // until finished
  std::filesystem::path path_;
};

}  // namespace vl_media::writer

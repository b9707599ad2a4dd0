#pragma once
// The one render loop of the export and share jobs: opens the package on a headless GPU of its
// own, draws every output frame of the timeline, reads it back and hands it to the encoder.
// Decoding, drawing, read-back and encoding overlap (the sources decode ahead on their
// threads, the next frames are drawn while earlier ones are read back, the encoder's thread
// feeds ffmpeg); frames reach the encoder in order, and the cancel is tested before each one.

#include "vl_core/result.h"
#include "vl_export/export_settings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace vl_session::source {
struct ShortFile;
}

namespace vl_export {

struct RenderedVideo {
  std::filesystem::path path;
  std::uint32_t width = 0, height = 0;
  double end_ms = 0;  // the timeline's length
  // What the video shows other than the project asks: a recording's file that cannot be read
  // (unread_file_text), and a recording whose pictures stop short of its length, its last
  // picture held from a time of the video on (short_file_warning).
  std::vector<std::string> warnings{};
};

// "From 00:28 of the video the picture stands still: the screen video screen.m3u8 breaks off at
// 00:28 of its 01:00 (the file is cut or damaged)." `held_from_ms`: the video's time of the
// first frame that held the picture; `held_to_ms` that of the first after it that showed
// pictures again ("From 00:16 to 00:18 of the video …"), none when the video ends first;
// `end_ms` the video's length.
std::string short_file_warning(const vl_session::source::ShortFile& file, double held_from_ms,
                               std::optional<double> held_to_ms, double end_ms);

// After each frame the encoder took: (frames written, total, timeline time of that frame).
using FrameReport = std::function<void(std::uint64_t, std::uint64_t, double)>;

// The output size: the height at least 2, the width from the canvas's aspect at that height
// (rounded, within 0..4294967295), both then made even.
std::pair<std::uint32_t, std::uint32_t> output_size(double canvas_width, double canvas_height, std::uint32_t height);
// ceil(end / interval), at least 1.
std::uint64_t frame_count(double end_ms, double fps);

// Renders the whole timeline into `out` and writes the chapters file beside it when there are
// chapters (never for a GIF). Errors are texts; "cancelled" when `cancel` stopped it. A
// cancelled or failed render leaves a file already at the output path as it was.
vl::Result<RenderedVideo, std::string> render_video(const std::filesystem::path& package,
                                                    const std::filesystem::path& out,
                                                    const ExportSettings& settings, std::stop_token cancel,
                                                    const FrameReport& report);

}  // namespace vl_export

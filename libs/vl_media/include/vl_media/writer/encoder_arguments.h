#pragma once
// The export encoder's ffmpeg command line, built once from the options.

#include <optional>
#include <string>
#include <vector>

#include "vl_media/writer/writer_options.h"

namespace vl_media::writer {

// 0 (best) .. 3 from quality: >= 0.9, >= 0.6, >= 0.35, else (NaN included) 3.
int quality_level(double quality);

// Which hardware encoder the located ffmpeg offers for the codec being exported.
struct HardwareEncoders {
  bool h264 = false;    // h264_videotoolbox is listed
  bool hevc = false;    // hevc_videotoolbox is listed
  bool prores = false;  // prores_videotoolbox passed its trial encode

  friend bool operator==(const HardwareEncoders&, const HardwareEncoders&) = default;
};

// "[1:a]...[a0];" for the input at `position` (its filter, resampling to stereo, tempo,
// volume and delay).
std::string audio_input_chain(const AudioInput& input, std::size_t position, std::uint32_t sample_rate);

// The atempo filters for a speed factor, each followed by ","; empty for 1.
std::string tempo_filters(double tempo);

// True when the writer hands ffmpeg BT.709 studio-range yuv420p planes that it converted from
// the RGBA frames itself: an H.264 export of RGBA frames of even size, whose file is stored so.
bool feeds_yuv420p(const WriterOptions& options);

// Whether an export with these options carries a chapters file.
bool needs_chapters_file(const WriterOptions& options);

// Everything after ffmpeg's common arguments, ending in `output`. `chapters_file` is the
// path of the chapters input when needs_chapters_file() holds.
std::vector<std::string> encoder_arguments(const WriterOptions& options, const std::string& output,
                                           const std::optional<std::string>& chapters_file,
                                           const HardwareEncoders& hardware);

// The palette image at `path` as the movie filter's file name inside a filter graph: escaped
// twice, so that ":", "," and brackets in folder names stay part of the name.
std::string palette_source(const std::string& path);

// Everything after ffmpeg's common arguments for the palette of a GIF made of the frames of
// `options` on standard input: one PNG image of up to 256 colours at `output`.
std::vector<std::string> gif_palette_arguments(const WriterOptions& options, const std::string& output);

}  // namespace vl_media::writer

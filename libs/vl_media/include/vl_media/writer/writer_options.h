#pragma once
// What an export hands the encoder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_media::writer {

// The order is that of the export settings.
enum class VideoCodec : std::uint8_t { H264, Hevc, ProRes, Gif, WebM };

// One audio source of the mix; input k of the list is ffmpeg input k + 1.
struct AudioInput {
  std::optional<double> start_ms;  // where reading of the file starts ("-ss")
  std::optional<double> end_ms;    // where it ends ("-to")
  std::string path;
  std::optional<std::string> filter;  // comes first in this input's chain
  double volume = 1.0;                // linear gain
  double delay_ms = 0;                // where the input begins on the output
  double tempo = 1.0;                 // speed factor
  bool looped = false;                // repeat without end (music)

  friend bool operator==(const AudioInput&, const AudioInput&) = default;
};

struct ChapterMark {
  double start_ms = 0;  // from the start of the output
  std::string title;

  friend bool operator==(const ChapterMark&, const ChapterMark&) = default;
};

struct WriterOptions {
  std::optional<double> duration_ms;  // "-t", and the end of the last chapter
  std::vector<AudioInput> audio;
  std::vector<ChapterMark> chapters;  // in time order
  double fps = 30;
  double quality = 0.75;  // 0 smallest file .. 1 best
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t sample_rate = 48000;  // every audio input is resampled to this
  bool bgra = false;
  VideoCodec codec = VideoCodec::H264;
  // A GIF's palette image (GifPalette's), onto which each frame is mapped as it comes: a palette
  // made in the same ffmpeg would hold every frame until the last had been seen.
  std::optional<std::string> gif_palette;
};

}  // namespace vl_media::writer

#pragma once
// What an export is made with: frame rate, quality, height, audio and codec, as the export
// window picks them and the export and share jobs render them; and the encoder's options they
// give.

#include "vl_media/writer/writer_options.h"

#include <cstdint>

namespace vl_export {

// 0 H.264, 1 HEVC, 2 ProRes, 3 GIF, 4 WebM: the encoder's own codec byte.
using ExportCodec = vl_media::writer::VideoCodec;

struct ExportSettings {
  double fps = 60;
  double quality = 0.75;  // 0.95, 0.75, 0.45 or 0.2
  std::uint32_t height = 1080;
  bool audio = true;  // never for a GIF
  ExportCodec codec = ExportCodec::H264;
  friend bool operator==(const ExportSettings&, const ExportSettings&) = default;
};

// The file extension an export of this codec is given.
const char* extension_of(ExportCodec codec);

// The encoder's options for frames of `width` x `height` over `duration_ms`, without the audio
// and chapters, which the render gathers from the project.
vl_media::writer::WriterOptions writer_options(const ExportSettings& settings, std::uint32_t width,
                                               std::uint32_t height, double duration_ms);

}  // namespace vl_export

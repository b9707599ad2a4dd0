/*
 * Maps a codec to its file extension and turns the export settings into the options the encoder is
 * started with.
 */
#include "vl_export/export_settings.h"

namespace vl_export {

const char* extension_of(ExportCodec codec) {
  switch (codec) {
    case ExportCodec::ProRes: return "mov";
    case ExportCodec::Gif: return "gif";
    case ExportCodec::WebM: return "webm";
    default: return "mp4";
  }
}

// Audio, chapters and the GIF palette are not set here; render_video adds them before the writer
// starts.
vl_media::writer::WriterOptions writer_options(const ExportSettings& settings, std::uint32_t width,
                                               std::uint32_t height, double duration_ms) {
  vl_media::writer::WriterOptions options;
  options.duration_ms = duration_ms;
  options.fps = settings.fps;
  options.quality = settings.quality;
  options.width = width;
  options.height = height;
  options.sample_rate = 48000;
  options.bgra = false;
  options.codec = settings.codec;
  return options;
}

}  // namespace vl_export

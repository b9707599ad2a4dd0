#pragma once
// What the export job says over its channel, and the codec byte of an export.

#include "vl_engine/video_details.h"
#include "vl_media/writer/writer_options.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace vorelle::exporting {

// 0 H.264, 1 HEVC, 2 ProRes, 3 GIF, 4 WebM: the encoder's own codec byte.
using ExportCodec = vl_media::writer::VideoCodec;
// Title, description, tags; `by_agent` when the editing agent wrote them.
using VideoDetails = vl_engine::VideoDetails;

struct ExportProgress {
  std::uint64_t done = 0;   // frames written so far
  std::uint64_t total = 0;  // frames of the whole export
  double time_ms = 0;       // timeline time of the frame written last
  friend bool operator==(const ExportProgress&, const ExportProgress&) = default;
};

// The written file, or the error text ("cancelled" when the user stopped it).
using ExportOutcome = std::variant<std::filesystem::path, std::string>;

struct ExportDone {
  ExportOutcome outcome;
};

// Progress after every written frame; Details once before the Done of a job that succeeded;
// Done last, always.
using ExportMsg = std::variant<ExportProgress, ExportDone, VideoDetails>;

// The file extension an export of this codec is given.
inline const char* extension_of(ExportCodec codec) {
  switch (codec) {
    case ExportCodec::ProRes: return "mov";
    case ExportCodec::Gif: return "gif";
    case ExportCodec::WebM: return "webm";
    default: return "mp4";
  }
}

}  // namespace vorelle::exporting

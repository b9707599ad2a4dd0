#pragma once
// What the export job says over its channel.

#include "vl_engine/video_details.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace vl_export {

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
  // With a written file: what it shows other than the project asks (RenderedVideo::warnings).
  std::vector<std::string> warnings{};
};

// The video file is in place; its title and description are still to come (the job waits for
// them before it is done).
struct ExportWritten {
  std::filesystem::path video;
};

// Progress after every written frame; Written, then Details, once each before the Done of a job
// that succeeded; Done last, always.
using ExportMsg = std::variant<ExportProgress, ExportDone, vl_engine::VideoDetails, ExportWritten>;

}  // namespace vl_export

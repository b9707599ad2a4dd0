#pragma once
// What the start bar asks the recorder for: the kind of source and the sources of one recording.

#include <cstdint>
#include <optional>
#include <string>

namespace vorelle::recorder {

// What is recorded: the recording start names the recording folder after it.
enum class SourceKind : std::uint8_t { Display = 0, Window = 1, Area = 2 };

// The sources of one recording as the start bar chose them; the window and area selections
// fill in `region` (desktop points) and, for a window, `window_id`.
struct RecordingRequest {
  struct Region {
    double x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Region&, const Region&) = default;
  };
  std::optional<Region> region;
  std::optional<std::string> display_id;  // decimal
  std::optional<std::string> window_id;
  std::optional<std::string> camera_id;
  std::optional<std::string> microphone_id;
  std::uint64_t countdown_ms = 5000;
  bool record_system_audio = false;
  bool record_input = true;
  SourceKind kind = SourceKind::Display;
  friend bool operator==(const RecordingRequest&, const RecordingRequest&) = default;
};

}  // namespace vorelle::recorder

#pragma once
// What the recorder knows about a recording, from which metadata.json is rebuilt on every write.

#include "vl_recording/geometry_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vl_recording {

struct AudioChannel {
  std::optional<std::string> device_id;
  std::string kind;  // "microphone" or "systemAudio"
  std::uint64_t channel = 0;
  friend bool operator==(const AudioChannel&, const AudioChannel&) = default;
};

// One finished session. Process times are on the process clock, unix times on the wall clock,
// both in milliseconds.
struct SessionSpan {
  std::uint64_t index = 0;
  double process_start_ms = 0;
  double process_end_ms = 0;
  double unix_start_ms = 0;
  double unix_end_ms = 0;
  friend bool operator==(const SessionSpan&, const SessionSpan&) = default;
};

struct CameraChannel {
  std::string device_name;
  std::uint64_t channel = 0;
  friend bool operator==(const CameraChannel&, const CameraChannel&) = default;
};

// Channels: 0 input and cursor, 1 display, 2 and up the audio channels and then the camera.
struct RecordingInfo {
  std::optional<Rect> crop;
  std::vector<std::uint32_t> excluded_window_ids;
  std::vector<std::array<double, 3>> bounds_moves;  // time, x, y
  double quality = 0.85;
  Rect bounds;
  double refresh_rate = 60;
  double recording_scale = 1;
  std::uint32_t display_id = 0;
  std::uint32_t max_key_frame_interval = 120;
  bool exclude_desktop_icons = false;
  std::string version;
  std::vector<AudioChannel> audio;
  std::vector<SessionSpan> sessions;
  std::optional<CameraChannel> camera;
  // None: no input and no cursor recorder. Present: both, and whether key strokes are captured.
  std::optional<bool> capture_keystrokes;
  friend bool operator==(const RecordingInfo&, const RecordingInfo&) = default;
};

}  // namespace vl_recording

#pragma once
// What a recording is asked to capture, as the recording controls hand it to the Recorder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vl_capture/display_plan.h"

namespace vl_capture {

struct RecordingOptions {
  std::filesystem::path output_dir;                // must not exist yet, or be empty
  std::vector<std::uint32_t> excluded_window_ids;  // the program's own windows, kept out of capture
  std::string version;                             // vl::kRecorderVersion
  std::optional<std::string> microphone;           // device name; none: no microphone
  std::optional<std::string> camera;               // device name; none: no camera
  // The window chosen for a window recording; its bounds come as an Area target, since the
  // window may be resized or moved while the area stays fixed.
  std::optional<std::uint32_t> window_id;
  CaptureTarget target{CaptureTarget::Display{0}};
  double quality = 0.85;
  std::uint32_t fps = 60;  // 0 is refused
  bool system_audio = false;
  bool capture_keystrokes = false;
  bool record_input = false;  // the input and cursor recorders
  bool exclude_desktop_icons = false;
};

}  // namespace vl_capture

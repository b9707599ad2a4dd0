#pragma once
// What can be recorded on this computer: displays, other programs' windows, microphones and
// cameras, as discovery lists them.

#include <cstdint>
#include <string>
#include <vector>

#include "vl_core/geometry.h"

namespace vl_capture {

using vl::Rect;

struct DisplayInfo {
  std::uint32_t id = 0;  // the display number; what a display capture target names
  std::string name;      // "Display <n>", with " (primary)" for the primary one
  Rect bounds;           // logical points
  double scale = 1.0;
  double refresh_rate = 60.0;
  bool is_primary = false;
  friend bool operator==(const DisplayInfo&, const DisplayInfo&) = default;
};

struct WindowInfo {
  std::uint32_t id = 0;  // the low 32 bits of the window's handle
  std::string title;
  std::string app_name;  // file stem of the owning executable, "" when unreadable
  std::string app_id;    // app_name lower-cased
  Rect bounds;           // logical points
  std::uint32_t pid = 0;
  bool on_screen = true;  // false when minimised
  friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

// A microphone or a camera: the device name serves as id and name.
struct AudioDevice {
  std::string id;
  std::string name;
  bool is_default = false;
  friend bool operator==(const AudioDevice&, const AudioDevice&) = default;
};
struct CameraDevice {
  std::string id;
  std::string name;
  bool is_default = false;
  friend bool operator==(const CameraDevice&, const CameraDevice&) = default;
};

struct DiscoveredSources {
  std::vector<DisplayInfo> displays;
  std::vector<WindowInfo> windows;
  std::vector<AudioDevice> microphones;
  std::vector<CameraDevice> cameras;
};

}  // namespace vl_capture

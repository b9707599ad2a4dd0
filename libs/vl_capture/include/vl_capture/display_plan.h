#pragma once
// What a recording captures (a display, an area, a window, ...) and the display plan that
// turns a target into the captured display, rectangle and video size.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "vl_capture/recording_error.h"
#include "vl_capture/sources.h"
#include "vl_core/result.h"

namespace vl_capture {

struct CaptureTarget {
  struct Display {
    std::uint32_t display_id = 0;
    friend bool operator==(const Display&, const Display&) = default;
  };
  struct Area {
    std::uint32_t display_id = 0;
    Rect rect_points;  // desktop points, not relative to the display
    friend bool operator==(const Area&, const Area&) = default;
  };
  struct Window {
    std::uint32_t window_id = 0;
    friend bool operator==(const Window&, const Window&) = default;
  };
  struct PortalWindow {
    friend bool operator==(const PortalWindow&, const PortalWindow&) = default;
  };
  struct Device {
    std::string id;
    friend bool operator==(const Device&, const Device&) = default;
  };
  std::variant<Display, Area, Window, PortalWindow, Device> kind;
  friend bool operator==(const CaptureTarget&, const CaptureTarget&) = default;
};

struct CaptureBackend {
  struct Dda {
    std::uint32_t output_idx = 0;
    friend bool operator==(const Dda&, const Dda&) = default;
  };
  struct Gdi {
    friend bool operator==(const Gdi&, const Gdi&) = default;
  };
  // This system's grabbers: the X server's screen (ffmpeg's x11grab on `display`), and a
  // paced test pattern that needs no X (VL_WIN_CAPTURE=lavfi).
  struct X11 {
    std::string display;
    friend bool operator==(const X11&, const X11&) = default;
  };
  struct Lavfi {
    friend bool operator==(const Lavfi&, const Lavfi&) = default;
  };
  std::variant<Dda, Gdi, X11, Lavfi> kind;
  friend bool operator==(const CaptureBackend&, const CaptureBackend&) = default;
};

struct DisplayPlan {
  std::uint32_t display_id = 0;
  std::optional<Rect> crop;  // relative to the display, points; nothing for a whole display
  Rect bounds;               // desktop points
  double scale = 1.0;        // pixels per point, at least 1
  std::uint32_t width_px = 2;   // even, 2..4096
  std::uint32_t height_px = 2;  // even, at least 2
  double recording_scale = 1.0;  // bounds width / width_px
  double refresh_rate = 60.0;
  friend bool operator==(const DisplayPlan&, const DisplayPlan&) = default;
};

namespace plan {

// The plan for `target` over the discovered displays and windows; InvalidConfig when the
// target names nothing there, lies outside its display or is not planned here.
[[nodiscard]] vl::Result<DisplayPlan, RecordingError> display_plan(const CaptureTarget& target,
                                                                   const DiscoveredSources& sources);

}  // namespace plan

// The log's text forms: "Display { display_id: 1 }", "PortalWindow", "Dda { output_idx: 0 }",
// "DisplayPlan { display_id: 2, crop: Some(Rect { x: 100.0, ... }), ... }".
std::string to_text(const CaptureTarget& target);
std::string to_text(const CaptureBackend& backend);
std::string to_text(const DisplayPlan& plan);
std::string to_text(const Rect& rect);

}  // namespace vl_capture

#pragma once
// The windows the source picker offers for recording: big enough, owned by a named program, and
// not one of the system's own surfaces (docks, search, notification and input panels) or ours.

#include "vl_capture/sources.h"
#include "vl_platform/desktop.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::recorder {

struct WindowEntry {
  std::string app;  // the owning program's name, never empty
  std::string title;
  vl_capture::Rect bounds;
  std::uint32_t id = 0;
  std::uint32_t process_id = 0;
  bool on_screen = true;
  friend bool operator==(const WindowEntry&, const WindowEntry&) = default;
};

// The window as an entry when it may be offered, else none.
std::optional<WindowEntry> window_entry_filter(const vl_capture::WindowInfo& window);
// The desktop's top-level windows (minimised ones included, ours left out) that the filter
// keeps, in the desktop's order.
std::vector<WindowEntry> window_entries(const vl_platform::Desktop& desktop);

}  // namespace vorelle::recorder

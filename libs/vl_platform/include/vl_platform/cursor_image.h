#pragma once
// The pointer image the X server shows (XFixes) and the system cursors of the cursor theme
// (Xcursor), as straight-alpha RGBA. A cursor's serial stands for its handle: the server gives
// every distinct cursor its own serial.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vl_platform {

struct CursorPixels {
  std::uint32_t width = 0, height = 0;
  std::int32_t hot_x = 0, hot_y = 0;
  std::uint64_t serial = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top, not premultiplied
};

// Premultiplied 0xAARRGGBB words (as XFixes and Xcursor hand them out) to straight RGBA bytes.
std::vector<std::uint8_t> unpremultiply_argb(std::span<const std::uint32_t> argb);

class CursorWatcher {
 public:
  virtual ~CursorWatcher() = default;
  // The serial of the cursor shown now; nothing when the server cannot say.
  virtual std::optional<std::uint64_t> current_serial() = 0;
  // The image shown now (with its serial).
  virtual std::optional<CursorPixels> current_image() = 0;
  // A cursor of the theme by its X name ("left_ptr", "xterm", ...) at the display's cursor
  // size; nothing when the theme has no such cursor.
  virtual std::optional<CursorPixels> theme_cursor(std::string_view name) = 0;
};

// On $DISPLAY; nothing without a display or without XFixes.
std::unique_ptr<CursorWatcher> open_x11_cursor_watcher();

}  // namespace vl_platform

#pragma once
// Where a monitor's CRTC lies on the X screen, asked with every answer checked. GLFW's own
// monitor calls read their answers unchecked and crash on a connection whose server went away
// under them, which no check before the call can rule out.

#include <cstdint>
#include <optional>

#include "vl_platform/desktop.h"

namespace vl_platform {

// The bounds of the CRTC `crtc` (an RRCrtc) on the connection `display` (an Xlib Display*);
// none when the server has no such CRTC, none driving it, or gives no answer.
std::optional<PixelRect> crtc_bounds(void* display, std::uint64_t crtc);

}  // namespace vl_platform

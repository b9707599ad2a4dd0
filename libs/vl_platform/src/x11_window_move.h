#pragma once
// Moving and sizing another program's window on an X server, with or without a window manager.

#include <X11/Xlib.h>

#include <optional>

#include "vl_platform/desktop.h"

namespace vl_platform::x11 {

// Asks that window `w`'s own area (inside its border) be `area` on the screen and waits until it
// settles; the bounds it has then, nothing when it is gone or the request fails. Without a window
// manager the size asked for is first kept to the window's size hints, as one would keep it.
std::optional<PixelRect> move_resize_window(Display* dpy, Window w, PixelRect area);

}  // namespace vl_platform::x11

#pragma once
// Whether an X resource was made by one of our connections.

#include <X11/Xlib.h>

namespace vl_platform::x11 {

// True when `id` lies in the range of resource ids the server gave the connection `dpy`: the
// connection made it (a window of ours, not one we were given).
bool made_by(Display* dpy, XID id);

}  // namespace vl_platform::x11

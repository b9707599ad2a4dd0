#pragma once
// What only Xlib's internal header reaches: the ids a connection owns, and its output buffer.

#include <X11/Xlib.h>

namespace vl_platform::x11 {

// True when `id` lies in the range of resource ids the server gave the connection `dpy`: the
// connection made it (a window of ours, not one we were given).
bool made_by(Display* dpy, XID id);

// Drops the requests waiting in the output buffer of `dpy`, whose server is gone. Xlib keeps
// them there once the connection broke, and a full buffer hands the next request a null
// pointer: those the quit makes would crash it.
void drop_unsent_requests(Display* dpy);

}  // namespace vl_platform::x11

#pragma once
// What only Xlib's internal header reaches: the ids a connection owns, its output buffer, and
// the events it reads before its reader sees them.

#include <X11/Xlib.h>

namespace vl_platform::x11 {

// True when `id` lies in the range of resource ids the server gave the connection `dpy`: the
// connection made it (a window of ours, not one we were given).
bool made_by(Display* dpy, XID id);

// Drops the requests waiting in the output buffer of `dpy`, whose server is gone. Xlib keeps
// them there once the connection broke, and a full buffer hands the next request a null
// pointer: those the quit makes would crash it. A connection that had handed its socket to XCB
// (the GL driver's own requests) has no room at all until it takes the socket back, which a
// broken one never does: it gets its whole buffer back.
void drop_unsent_requests(Display* dpy);

// Calls `destroyed` with each window whose destruction the connection `dpy` reads (a DestroyNotify
// the server sent, not one a client made up), while Xlib reads it and before whoever takes the
// connection's events sees it: the window system takes them and passes over that one. Set once
// per connection, for the connection's life. `destroyed` runs inside Xlib with the connection
// locked, on whichever thread reads: it may ask nothing of any server.
void on_window_destroyed(Display* dpy, void (*destroyed)(Window window));

}  // namespace vl_platform::x11

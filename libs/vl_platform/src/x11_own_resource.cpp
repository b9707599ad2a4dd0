// The range of a connection's resource ids (a base and a mask the server hands each client), its
// output buffer and the hook by which it turns what it reads into events are named only by
// Xlib's internal header, which extension libraries build on. It defines macros (min, max, Data,
// ...) that other files must not see: this file builds outside the batches.
#include "x11_own_resource.h"

#include <malloc.h>

#include <mutex>
#include <vector>

#include <X11/Xlibint.h>  // last: its macros must reach no other header

namespace vl_platform::x11 {
namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// A connection whose DestroyNotify events are read through read_destroyed: what turned them into
// events before, and whom to tell.
struct Hooked {
  Display* dpy;
  WireToEvent before;
  void (*destroyed)(Window);
};
// Never held across a call into Xlib: the hook takes it with the connection locked.
std::mutex g_hooked_mutex;
std::vector<Hooked>& hooked() {
  static auto* const all = new std::vector<Hooked>;  // a connection may read while the process ends
  return *all;
}

Bool read_destroyed(Display* dpy, XEvent* event, xEvent* wire) {
  WireToEvent before = _XWireToEvent;
  void (*destroyed)(Window) = nullptr;
  {
    std::lock_guard lock(g_hooked_mutex);
    for (const Hooked& h : hooked()) {
      if (h.dpy != dpy) continue;
      before = h.before;
      destroyed = h.destroyed;
    }
  }
  const Bool queued = before(dpy, event, wire);
  if (destroyed && event->type == DestroyNotify && !event->xany.send_event) destroyed(event->xdestroywindow.window);
  return queued;
}

}  // namespace

bool made_by(Display* dpy, XID id) { return id != 0 && (id & ~dpy->resource_mask) == dpy->resource_base; }

void drop_unsent_requests(Display* dpy) {
  dpy->bufptr = dpy->buffer;
  // Xlib marks a socket given away by an end equal to the buffer's start; the buffer is its own
  // allocation.
  if (dpy->bufmax == dpy->buffer) dpy->bufmax = dpy->buffer + malloc_usable_size(dpy->buffer);
}

void on_window_destroyed(Display* dpy, void (*destroyed)(Window window)) {
  {
    std::lock_guard lock(g_hooked_mutex);
    for (const Hooked& h : hooked())
      if (h.dpy == dpy) return;
    hooked().push_back({dpy, _XWireToEvent, destroyed});
  }
  const WireToEvent before = XESetWireToEvent(dpy, DestroyNotify, read_destroyed);
  std::lock_guard lock(g_hooked_mutex);
  for (Hooked& h : hooked())
    if (h.dpy == dpy && before && before != read_destroyed) h.before = before;
}

}  // namespace vl_platform::x11

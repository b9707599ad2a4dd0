#pragma once
// What every X11 call of this library shares: its connections, trapping the errors of its
// requests, reading window properties and the places of windows.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "vl_platform/desktop.h"

namespace vl_platform::x11 {

// The process-wide X error and I/O error handlers of display_loss.h, installed once; every
// connection of this library and every trap makes sure of them.
void install_error_handlers();

// A connection that returns from its calls once the server is gone, instead of ending the
// process (display_loss.h); none when the display cannot be opened.
Display* open_display(const char* name);
// Closes a connection of ours, or leaves it open once a connection broke (the server ended):
// the extensions' close hooks that XCloseDisplay runs then crash, and the process is ending
// anyway. 0, as XCloseDisplay returns, to serve as its stand-in.
int close_display(Display* dpy);

// X errors of our requests (a window that vanished, an area off the screen) are expected and
// must not end the process. While a trap is set, the process-wide handler records the errors of
// its display here; one trap at a time in the process, so that one thread's trap never takes
// the errors of another's requests on a shared connection.
inline std::mutex g_trap_mutex;
inline std::atomic<Display*> g_trap_display{nullptr};
inline std::atomic<bool> g_trapped{false};

class ErrorTrap {
 public:
  explicit ErrorTrap(Display* dpy) : dpy_(dpy), lock_(g_trap_mutex) {
    install_error_handlers();
    XSync(dpy_, False);  // the errors of earlier requests are not the trap's
    g_trapped = false;
    g_trap_display = dpy_;
  }
  // True when any request since the trap was set failed.
  bool failed() {
    XSync(dpy_, False);
    return g_trapped;
  }
  ~ErrorTrap() {
    XSync(dpy_, False);
    g_trap_display = nullptr;
  }

 private:
  Display* dpy_;
  std::lock_guard<std::mutex> lock_;
};

struct XFreeDeleter {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};

// One property of `w` as items of `format` bits (8, or 32 as longs).
struct Property {
  std::unique_ptr<unsigned char, XFreeDeleter> data;
  unsigned long count = 0;
  Atom type = None;
  int format = 0;
};

inline Property get_property(Display* dpy, Window w, Atom name, Atom type) {
  Property p;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, w, name, 0, 1 << 20, False, type, &p.type, &p.format, &p.count, &after, &data) !=
      Success) {
    return {};
  }
  p.data.reset(data);
  if (p.type == None) p.count = 0;
  return p;
}

inline std::vector<unsigned long> get_longs(Display* dpy, Window w, Atom name, Atom type) {
  Property p = get_property(dpy, w, name, type);
  if (p.format != 32 || !p.data) return {};
  const auto* items = reinterpret_cast<const unsigned long*>(p.data.get());
  return {items, items + p.count};
}

// The window's own area on the screen: inside its X border (a window without a window manager
// keeps the border its program gave it; a managed one is framed instead). What `Desktop::windows`
// reports, what a recording of the window holds, and what a move sizes.
inline PixelRect own_area(Display* dpy, Window w, const XWindowAttributes& attrs) {
  Window child = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(dpy, w, attrs.root, 0, 0, &x, &y, &child);
  return {x, y, attrs.width, attrs.height};
}

// Whether a window manager runs on the display of `root`: the window the root's
// _NET_SUPPORTING_WM_CHECK names names itself in turn (a window manager that exited leaves a
// name behind that names nothing). Takes its own error trap: call it outside another.
inline bool window_manager_runs(Display* dpy, Window root) {
  const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  ErrorTrap trap(dpy);
  const std::vector<unsigned long> named = get_longs(dpy, root, check, XA_WINDOW);
  if (named.empty()) return false;
  const std::vector<unsigned long> again = get_longs(dpy, Window(named[0]), check, XA_WINDOW);
  return !trap.failed() && !again.empty() && again[0] == named[0];
}

// The window manager's frame of `w`: its ancestor that is a child of the root (`w` itself
// without a window manager); nothing when the tree cannot be read.
inline std::optional<Window> frame_of(Display* dpy, Window w) {
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return std::nullopt;
    if (children) XFree(children);
    if (parent == root || parent == 0) return w;
    w = parent;
  }
}

}  // namespace vl_platform::x11

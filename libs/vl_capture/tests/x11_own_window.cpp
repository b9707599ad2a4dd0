/*
 * Creates a window carrying this process's id and keeps its connection open, as closing it
 * destroys the window.
 */
#include "x11_own_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

namespace vl_capture::testing {

OwnWindow::OwnWindow() {
  Display* dpy = XOpenDisplay(nullptr);
  display_ = dpy;
  if (!dpy) return;
  window_ = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 300, 200, 0, 0, 0);
  XStoreName(dpy, window_, "Our recorder");
  // Xlib reads format 32 data as longs, even where a long has 64 bits, so the pid is widened
  // first.
  const unsigned long pid = static_cast<unsigned long>(::getpid());
  XChangeProperty(dpy, window_, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapWindow(dpy, window_);
  XSync(dpy, False);
}

OwnWindow::~OwnWindow() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

}  // namespace vl_capture::testing

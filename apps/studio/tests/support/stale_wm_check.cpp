/*
 * Plants and looks for a window manager's root property, each over an X connection of its own.
 */
#include "support/stale_wm_check.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vorelle::testing {

bool leave_stale_wm_check(const std::string& display) {
  ::Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  const ::Window root = DefaultRootWindow(d);
  ::Window gone = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
  XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&gone), 1);
  XDestroyWindow(d, gone);
  // Closing also sends the requests still queued in Xlib; without it the property might never
  // reach the server.
  XCloseDisplay(d);
  return true;
}

bool root_names_wm_check(const std::string& display) {
  ::Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                     XA_WINDOW, &type, &format, &count, &after, &data);
  if (data) XFree(data);
  XCloseDisplay(d);
  // The type is None when the property is absent; one of another type still counts, though its
  // data is not returned.
  return type != None;
}

}  // namespace vorelle::testing

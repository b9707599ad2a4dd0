#include "support/window_close.h"

#include <X11/Xlib.h>

namespace vorelle::testing {

bool ask_window_to_close(const std::string& display, std::uint64_t window) {
  ::Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = ::Window(window);
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // No event mask: the message goes to the client that made the window, as a window manager's does.
  const bool sent = XSendEvent(d, ::Window(window), False, NoEventMask, &e) != 0;
  XSync(d, False);
  XCloseDisplay(d);
  return sent;
}

}  // namespace vorelle::testing

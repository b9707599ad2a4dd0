/*
 * Reads the pointer's button state over a short-lived X connection of its own.
 */
#include "support/pointer_buttons.h"

#include <X11/Xlib.h>

namespace vorelle::testing {

std::optional<bool> pointer_button_held(const std::string& display) {
  ::Display* d = XOpenDisplay(display.c_str());
  if (!d) return std::nullopt;
  ::Window root = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned mask = 0;
  XQueryPointer(d, DefaultRootWindow(d), &root, &child, &root_x, &root_y, &x, &y, &mask);
  XCloseDisplay(d);
  // The mask also carries modifier keys such as Shift, so only the five button bits count.
  return (mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) != 0;
}

}  // namespace vorelle::testing

#include "app/shell/window_presence.h"

#include "vl_platform/display_loss.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace vorelle::shell {
namespace {

// The window's _NET_WM_STATE atoms with `above` added (or taken out).
std::vector<Atom> states_with_above(Display* d, Window w, Atom states, Atom above, bool on) {
  std::vector<Atom> kept;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, states, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      type == XA_ATOM && format == 32 && data) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i)
      if (atoms[i] != above) kept.push_back(atoms[i]);
  }
  if (data) XFree(data);
  if (on) kept.push_back(above);
  return kept;
}

// A window manager places a window that comes onto the screen by its own rules unless the
// window says its program chose the place (WM_NORMAL_HINTS with PPosition), and it drops the
// window's _NET_WM_STATE when the window leaves the screen: without these the bar would come
// back wherever the manager likes, under other windows. Set while the window is unmapped, as
// the window manager reads them when it maps it.
void hint_program_place(Display* d, Window w, bool above) {
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  if (XSizeHints* hints = XAllocSizeHints()) {
    long supplied = 0;
    XGetWMNormalHints(d, w, hints, &supplied);
    hints->flags |= PPosition;
    hints->x = x;
    hints->y = y;
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
  }
  const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
  const Atom normal = XInternAtom(d, "_NET_WM_WINDOW_TYPE_NORMAL", False);
  XChangeProperty(d, w, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&normal), 1);
  const Atom states = XInternAtom(d, "_NET_WM_STATE", False);
  const std::vector<Atom> kept = states_with_above(d, w, states, XInternAtom(d, "_NET_WM_STATE_ABOVE", False), above);
  XChangeProperty(d, w, states, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(kept.data()),
                  static_cast<int>(kept.size()));
}

}  // namespace

// Once the display is lost nothing more is asked of it: a broken connection's requests fill
// Xlib's buffer for good, and the calls that then get no room for a request crash.
void unmap_and_sync(void* display, unsigned long window) {
  if (vl_platform::display_lost()) return;
  auto* d = static_cast<Display*>(display);
  XUnmapWindow(d, static_cast<Window>(window));
  // A grab through another connection sees the screen as the server has it: once the unmap
  // is answered the window's pixels are gone.
  XSync(d, False);
}

void map_window(void* display, unsigned long window) {
  if (vl_platform::display_lost()) return;
  auto* d = static_cast<Display*>(display);
  // The window put back is the bar, always on top, where the program had it.
  hint_program_place(d, static_cast<Window>(window), true);
  XMapWindow(d, static_cast<Window>(window));
  XFlush(d);
}

}  // namespace vorelle::shell

#include "ui/stale_wm_check.h"

#include "vl_platform/display_loss.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>

namespace vorelle::ui {
namespace {

bool x_failed = false;
int note_x_error(::Display*, XErrorEvent*) {
  x_failed = true;
  return 0;
}

// The window that `w`'s _NET_SUPPORTING_WM_CHECK names; none when it has no such property or
// `w` does not exist (the error is caught, not Xlib's default exit).
std::optional<::Window> check_window_of(::Display* d, ::Window w, Atom check) {
  x_failed = false;
  XErrorHandler old = XSetErrorHandler(note_x_error);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(d, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
  XSync(d, False);
  XSetErrorHandler(old);
  std::optional<::Window> named;
  if (status == Success && !x_failed && type == XA_WINDOW && format == 32 && count == 1 && data)
    named = *reinterpret_cast<::Window*>(data);
  if (data) XFree(data);
  return named;
}

}  // namespace

bool drop_stale_wm_check() {
  auto* d = static_cast<::Display*>(vl_platform::open_surviving_display(nullptr));
  if (!d) return false;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  const ::Window root = DefaultRootWindow(d);
  // Held so that a window manager starting meanwhile cannot set a fresh property between the
  // check and the deletion.
  XGrabServer(d);
  bool dropped = false;
  if (const auto named = check_window_of(d, root, check); named && !check_window_of(d, *named, check)) {
    XDeleteProperty(d, root, check);
    dropped = true;
  }
  XUngrabServer(d);
  vl_platform::close_surviving_display(d);
  return dropped;
}

}  // namespace vorelle::ui

#include "app/shell/window_presence.h"

#include <X11/Xlib.h>

namespace vorelle::shell {

void unmap_and_sync(void* display, unsigned long window) {
  auto* d = static_cast<Display*>(display);
  XUnmapWindow(d, static_cast<Window>(window));
  // A grab through another connection sees the screen as the server has it: once the unmap
  // is answered the window's pixels are gone.
  XSync(d, False);
}

void map_window(void* display, unsigned long window) {
  auto* d = static_cast<Display*>(display);
  XMapWindow(d, static_cast<Window>(window));
  XFlush(d);
}

}  // namespace vorelle::shell

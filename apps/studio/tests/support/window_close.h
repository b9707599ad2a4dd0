#pragma once
// The window system's request to close a window, as a window manager's close button or a
// desktop's log-out sends it: WM_DELETE_WINDOW in a WM_PROTOCOLS message to the window itself
// (xdotool's windowclose destroys the window instead). Kept out of the unity batches (Xlib's
// macros).

#include <cstdint>
#include <string>

namespace vorelle::testing {

// Sends the request to `window` on `display`; false when the display could not be opened or
// the message not sent.
bool ask_window_to_close(const std::string& display, std::uint64_t window);

}  // namespace vorelle::testing

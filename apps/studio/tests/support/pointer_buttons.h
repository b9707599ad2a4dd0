#pragma once
// The display's own view of the pointer's buttons. A window manager that binds clicks on its
// windows (openbox does, to focus and raise them) holds each press on a window and freezes the
// pointer until it has answered, and then lets the press go on to the window: meanwhile the
// display shows the button held, the release that followed still queued behind the press. Kept
// out of the unity batches (Xlib's macros).

#include <optional>
#include <string>

namespace vorelle::testing {

// Whether a button of the pointer on `display` is held as the display sees it; none when the
// display could not be opened.
std::optional<bool> pointer_button_held(const std::string& display);

}  // namespace vorelle::testing

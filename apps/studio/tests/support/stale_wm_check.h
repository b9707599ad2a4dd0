#pragma once
// The root property a killed window manager leaves behind: _NET_SUPPORTING_WM_CHECK naming a
// window that no longer exists. Kept out of the unity batches (Xlib's macros).

#include <string>

namespace vorelle::testing {

// Names a window, created and destroyed at once, in the root's _NET_SUPPORTING_WM_CHECK of
// `display` (a server that does not reset, so the property outlives this connection).
bool leave_stale_wm_check(const std::string& display);
// Whether the root of `display` has a _NET_SUPPORTING_WM_CHECK.
bool root_names_wm_check(const std::string& display);

}  // namespace vorelle::testing

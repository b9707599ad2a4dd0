#pragma once
// A desktop whose window manager has exited can leave the root's _NET_SUPPORTING_WM_CHECK
// naming a window that no longer exists. GLFW 3.3.8 (as Debian ships it) leaves its X error
// handler installed when that check fails and then aborts on its next one, so such a desktop
// would never start the program. This takes the stale property away before GLFW reads it.

namespace vorelle::ui {

// Deletes the root's _NET_SUPPORTING_WM_CHECK of the default display when the window it names
// is gone or does not carry the property itself (no window manager is running then). True when
// it deleted it; a live window manager's property, or no display, is left alone.
bool drop_stale_wm_check();

}  // namespace vorelle::ui

#pragma once
// A window that comes up on a display no window manager runs does not get the keyboard: it
// stays with the window that had it. Whoever starts a program to be typed into (a file chooser)
// hands the keyboard over to the program's window itself.

#include <cstdint>
#include <stop_token>

#include "vl_platform/desktop.h"

namespace vl_platform {

// Waits for the first shown window of process `pid` on `desktop` and gives it the keyboard,
// unless a window manager runs (which gives it by its own rules). Returns once it is given, or
// once `stop` is requested.
void give_keyboard_when_shown(Desktop& desktop, std::uint32_t pid, std::stop_token stop);

}  // namespace vl_platform

#pragma once
// SIGTERM, SIGINT and SIGHUP end the program as its own quit does (App::quit_unasked), not
// on the spot: a recording under way is finished into its project, an export under way is
// cancelled and its partial file removed, the project is saved.

#include <atomic>
#include <memory>

namespace vorelle::shell {

// Catches the three signals from now on: each one caught is stored in the returned slot and
// wakes the interface, whose next frame quits.
std::shared_ptr<std::atomic<int>> catch_quit_signals();

// Stored in the slot in place of a signal's number: the display went away (its X server ended,
// or the program's window was destroyed under it; vl_platform/display_loss.h).
inline constexpr int kDisplayLost = -1;

// The display's loss from now on quits as a signal does: it is stored in `slot` and wakes the
// interface. `display` is the window system's X connection, made to outlive its server.
void catch_display_loss(const std::shared_ptr<std::atomic<int>>& slot, void* display);

}  // namespace vorelle::shell

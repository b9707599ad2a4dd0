#pragma once
// SIGTERM, SIGINT and SIGHUP end the program as its own quit does (App::quit_unasked), not
// on the spot: a recording under way is finished into its project, an export under way is
// cancelled and its partial file removed, the project is saved.

#include "vl_platform/display_loss.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace vorelle::shell {

// Catches the three signals from now on: each one caught is stored in the returned slot and
// wakes the interface, whose next frame quits.
std::shared_ptr<std::atomic<int>> catch_quit_signals();

// Stored in the slot in place of a signal's number: the display went away (its X server ended;
// vl_platform/display_loss.h), or a window of the program's was destroyed under it.
inline constexpr int kDisplayLost = -1;
inline constexpr int kWindowLost = -2;

// The display's loss from now on quits as a signal does: it is stored in `slot` and wakes the
// interface. `display` is the window system's X connection, made to outlive its server; the
// returned watch tells the loss of its window `window` the moment the connection reads of it.
[[nodiscard]] vl_platform::OwnWindowWatch catch_display_loss(const std::shared_ptr<std::atomic<int>>& slot,
                                                             void* display, std::uint64_t window);

}  // namespace vorelle::shell

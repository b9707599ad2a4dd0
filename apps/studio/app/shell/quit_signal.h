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

}  // namespace vorelle::shell

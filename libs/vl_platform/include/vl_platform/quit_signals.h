#pragma once
// SIGTERM, SIGINT and SIGHUP (what a logout or shutdown sends, Ctrl+C in a terminal, the
// terminal closing) as requests to quit, rather than the end on the spot that their default
// action is: the program can then stop its recorders and save its work first.
//
// The handler only writes the signal's number into a pipe; a thread of this layer's own reads
// it and calls back, so the callback may do what no signal handler may (lock, allocate, wake
// the interface).

#include <functional>
#include <string>

namespace vl_platform {

// Catches the three signals from now on, except one that this process was started with
// ignored (nohup's SIGHUP stays ignored). `on_signal` is called with each signal caught, on
// the catching thread. Later calls replace the callback.
void catch_quit_signals(std::function<void(int signal)> on_signal);

// "SIGTERM", "SIGINT" or "SIGHUP"; "signal N" for another.
std::string quit_signal_name(int signal);

}  // namespace vl_platform

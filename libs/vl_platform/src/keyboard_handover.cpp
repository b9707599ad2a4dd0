/*
 * Polls every 50 ms until an unminimized, non-tool window of the process takes the keyboard or a
 * stop is requested; does nothing under a window manager.
 */
#include "vl_platform/keyboard_handover.h"

#include <chrono>
#include <thread>

namespace vl_platform {

void give_keyboard_when_shown(Desktop& desktop, std::uint32_t pid, std::stop_token stop) {
  if (desktop.window_manager_runs()) return;
  while (!stop.stop_requested()) {
    for (const TopLevelWindow& w : desktop.windows())
      if (w.pid == pid && !w.minimized && !w.tool_window && desktop.give_keyboard(w.handle)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace vl_platform

#pragma once
// The notification-area icon. This desktop has no tray the program can rely on (and none under
// the virtual display of the tests), so the tray is a menu-event queue and the last tooltip:
// whatever delivers menu choices pushes them here, from any thread, and tests drive it the same
// way. A choice wakes the interface's loop, which otherwise has no reason to draw.

#include "ui/repaint.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorelle::shell {

enum class TrayCommand : std::uint8_t { NewRecording, OpenProject, Quit };

class Tray {
 public:
  // "New Recording…", "Open Project…", a separator, "Quit Vorelle".
  static const std::vector<std::string>& menu();
  void set_tooltip(const std::string& text) {
    tooltip_ = text;
  }
  const std::string& tooltip() const { return tooltip_; }

  // Any thread: a menu choice; it asks the woken signal for a frame.
  void push(TrayCommand command);
  // The interface thread: the choices since the last call, in order.
  std::deque<TrayCommand> take();
  // The signal a choice wakes (the interface's repaint signal).
  void wake(std::shared_ptr<ui::RepaintSignal> signal);

 private:
  std::string tooltip_;
  std::mutex mutex_;
  std::deque<TrayCommand> events_;
  std::shared_ptr<ui::RepaintSignal> wake_;
};

// None when VL_NO_TRAY is set (any value).
std::unique_ptr<Tray> make_tray();

// "Vorelle ● M:SS" while a recording is under way (`recorded_ms` so far), else "Vorelle".
std::string tray_tooltip(std::optional<double> recorded_ms);

}  // namespace vorelle::shell

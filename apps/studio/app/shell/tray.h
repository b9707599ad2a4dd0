#pragma once
// The notification-area icon. This desktop has no tray the program can rely on (and none under
// the virtual display of the tests), so the tray is a menu-event queue and the last tooltip:
// whatever delivers menu choices pushes them here, and tests drive it the same way.

#include <cstdint>
#include <deque>
#include <memory>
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
  std::deque<TrayCommand> events;  // taken in order, without waiting

 private:
  std::string tooltip_;
};

// None when VL_NO_TRAY is set (any value).
std::unique_ptr<Tray> make_tray();

// "Vorelle ● M:SS" while a recording is under way (`recorded_ms` so far), else "Vorelle".
std::string tray_tooltip(std::optional<double> recorded_ms);

}  // namespace vorelle::shell

#pragma once
// The contents of the start bar's camera, microphone and system-audio menus, and the menu look
// their regions share with the settings menu. A click changes the choice at once, so the rows
// below it already show it, and closes the menu (one choice per opening, as every menu).

#include "app/screens/recorder/source_refresh.h"
#include "ui/context.h"
#include "ui/painter.h"

#include <optional>
#include <string>
#include <vector>

namespace vorelle::recorder {

// The menu look on the current region's own style, undone when the scope ends: tight rows,
// no frames, translucent hover and press fills, selection in the accent hover colour.
class MenuLook {
 public:
  MenuLook(ui::Rgba accent_hover, ui::Rgba overlay_text);
  ~MenuLook();
  MenuLook(const MenuLook&) = delete;
  MenuLook& operator=(const MenuLook&) = delete;
};

void camera_menu(ui::Context& ctx, const std::vector<DeviceEntry>& cameras, std::optional<std::string>& camera_id);
// A microphone row also stores the preferred microphone ("default" clears it).
void microphone_menu(ui::Context& ctx, const std::vector<DeviceEntry>& microphones,
                     std::optional<std::string>& microphone_id);
// The second row is disabled while system audio is not available.
void system_audio_menu(ui::Context& ctx, bool available, bool& record_system_audio);
// "Record system audio from all apps", ticked while `record_system_audio` is on, inert unless
// `enabled`; the caller turns the setting on from the click.
ui::Response system_audio_row(ui::Context& ctx, bool enabled, bool record_system_audio);

}  // namespace vorelle::recorder

#pragma once
// The pieces of one start bar frame, each in its own file, sharing the frame's state.

#include "app/screens/start_bar.h"

#include <optional>

namespace vorelle::screens::parts {

// What one frame collects as it draws.
struct Frame {
  ui::Context& ctx;
  screens::Home& home;
  StartBarInputs& in;
  std::optional<screens::StartAction> action;
  screens::Clock::time_point now;
  // The rectangles that keep the window tall while the pointer rests on them: each chip (or
  // its open menu), the recent-projects toggle and the settings button.
  std::vector<ui::Rect> tall_spots;
  bool toggle_clicked = false;
};

// The row cursor: items left to right, centred on the row, 10 points apart.
struct Row {
  float x = 0;
  float centre_y = 0;
  // The top-left corner of the next item of `size`, then the cursor moves past it.
  ui::Vec2 place(ui::Vec2 size) {
    const ui::Vec2 at{x, centre_y - size.y / 2};
    x += size.x + 10;
    return at;
  }
};

// Camera, microphone and system-audio chips with their menus.
void device_chips(Frame& f, Row& row);
// The toggle of the recent-projects panel.
void panel_toggle(Frame& f, Row& row);
// The panel above the bar while it is open.
void recent_panel(Frame& f);
// Closing rule 1 (before the window height): true while the panel is closing.
bool panel_closing(Frame& f);
// Closing rules 2 and 3 (after the window height): Escape, an outside click, an action.
void panel_close_rules(Frame& f);

}  // namespace vorelle::screens::parts

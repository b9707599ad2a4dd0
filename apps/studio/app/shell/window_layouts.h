#pragma once
// Where the main window goes in each of its forms: the compact strip and the recording bar at
// the bottom centre of the monitor, the editor centred a little above the middle.

#include "ui/window.h"

#include <optional>

namespace vorelle::shell {

inline constexpr ui::Vec2 kRecordingWindow{520, 110};

// The top-left corner of a w × h window whose bottom edge is 96 above the monitor's, centred
// across it; never left of or above the monitor's edge.
ui::Vec2 bottom_centre(ui::Vec2 monitor, float w, float h);

struct EditorLayout {
  ui::Vec2 size, position;
  friend bool operator==(const EditorLayout&, const EditorLayout&) = default;
};
// At most 1440 × 900, 40 narrower and 80 lower than the monitor (1920 × 1080 when unknown),
// centred 10 above the middle.
EditorLayout editor_layout(std::optional<ui::Vec2> monitor);

}  // namespace vorelle::shell

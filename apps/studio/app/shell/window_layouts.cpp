/*
 * Places windows by plain arithmetic: on a 1920 × 1080 monitor a 520 × 110 bar lands at (700, 874)
 * and the 1440 × 900 editor at (240, 80).
 */
#include "app/shell/window_layouts.h"

#include <algorithm>

namespace vorelle::shell {

ui::Vec2 bottom_centre(ui::Vec2 monitor, float w, float h) {
  return {std::max(0.0f, (monitor.x - w) / 2), std::max(0.0f, monitor.y - h - 96)};
}

EditorLayout editor_layout(std::optional<ui::Vec2> monitor) {
  const ui::Vec2 m = monitor.value_or(ui::Vec2{1920, 1080});
  const ui::Vec2 size{std::min(m.x - 40, 1440.0f), std::min(m.y - 80, 900.0f)};
  return {size, {std::max(0.0f, (m.x - size.x) / 2), std::max(0.0f, (m.y - size.y) / 2 - 10)}};
}

}  // namespace vorelle::shell

#pragma once
// What every lane of the timeline draws with in a frame: the interface context, the painter
// (the null one while the kept lanes are appended), the palette, the view and axis that map
// time to x, the timeline's rectangle and the id its widgets' ids are salted with.

#include "app/editor/panels/timeline/display_time.h"
#include "ui/painter.h"
#include "widgets/theme.h"

#include <cstdint>

namespace vorelle::ui {
class Context;
}

namespace vorelle::timeline {

struct LaneContext {
  ui::Context& ctx;
  ui::Painter& painter;
  const widgets::theme::Palette& palette;
  const TimelineView& view;
  const Axis& axis;
  ui::Rect rect;  // the timeline's
  std::uint32_t base_id;
};

}  // namespace vorelle::timeline

#pragma once
// The ruler along the timeline's top: ticks at whole steps of output time placed on the
// display-time axis, labels at least 56 px apart, and half-step dots. A label is drawn only
// where it shows whole: between `shown_left` and `shown_right`, the part of the ruler its window
// shows (left of the lanes' scroll bar).

#include "app/editor/panels/timeline/display_time.h"
#include "ui/painter.h"
#include "widgets/theme.h"

namespace vorelle::timeline {

void draw_ruler(ui::Painter& painter, const TimelineView& view, const Axis& axis, ui::Rect rect,
                const widgets::theme::Palette& palette, float shown_left, float shown_right);

}  // namespace vorelle::timeline

#pragma once
// The small rules of the start actions: the display an overlay covers, the area an overlay's
// two corners make, and where the permissions window opens.

#include "app/screens/start_action.h"
#include "ui/window.h"
#include "vl_capture/sources.h"

#include <optional>
#include <vector>

namespace vorelle::screens {

// The first display marked primary, else the first; none without displays.
std::optional<vl_capture::DisplayInfo> overlay_display(const std::vector<vl_capture::DisplayInfo>& displays);
// The capture area from the overlay's two corners: origin the first, size the second minus it.
recorder::RecordingRequest::Region area_from_corners(ui::Vec2 first, ui::Vec2 second);
// Centred 480 x 500 on a known monitor, 40 points above the middle, never above or left of
// its edge; (720, 250) on an unknown one.
ui::Vec2 permissions_window_position(std::optional<ui::Vec2> monitor_size);

}  // namespace vorelle::screens

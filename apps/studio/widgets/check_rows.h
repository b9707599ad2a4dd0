#pragma once
// Menu rows with a check mark in front of the chosen entry, and on/off toggles drawn as a
// circle beside a label. A check row's click selects nothing by itself; a toggle flips its
// value and marks the response changed.

#include "ui/context.h"
#include "ui/painter.h"

#include <string_view>

namespace vorelle::widgets {

// A check row: the label width + 44 by 24.
ui::Vec2 check_row_size(float label_width);
// A toggle chip: the label width + 24 by max(label height, 16) + 4.
ui::Vec2 toggle_chip_size(ui::Vec2 label_size);

ui::Response check_row(ui::Context& ctx, bool selected, std::string_view label);

enum class LabelWrap : std::uint8_t { Wrap, Truncate };
// `font_size` 0: the area's body text size.
ui::Response toggle_chip(ui::Context& ctx, bool& value, std::string_view label, LabelWrap wrap = LabelWrap::Wrap,
                         float font_size = 0);

}  // namespace vorelle::widgets

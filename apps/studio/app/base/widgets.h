#pragma once
// Small themed widgets of the start screen, the settings popover and the agent composer.
// Each takes its region's top-left corner (the size is the widget's own), paints with the
// active palette and, where clickable, returns the interaction response.

#include "ui/context.h"

#include <cstdint>
#include <string_view>

struct ImDrawList;

namespace vorelle::base {
// The vector icon `icon` (widgets/icon.h) scaled into `rect`, in a packed palette colour.
void paint_icon(ImDrawList* painter, ui::Rect rect, std::uint8_t icon, std::uint32_t color);

ui::Response mode_tile(ui::Context& ctx, ui::Vec2 at, std::uint8_t icon, std::string_view caption, bool selected);
void bar_divider(ui::Vec2 at);

ui::Response icon_link_button(ui::Context& ctx, ui::Vec2 at, std::uint8_t icon, std::string_view label,
                              std::string_view tooltip);
// The width of an icon link button: the label's width at 13 points plus 44.
float icon_link_button_width(std::string_view label);

// A group's caption: 10 points in, upper case, 11 points, faint; a window that sizes itself to
// its content grows to hold it.
void group_caption(std::string_view caption);
// A divider unless first, then the caption.
void section_header(std::string_view title, bool first);
// A status line: 30 points in, 12 points, muted, wrapped as far in on the right as a check
// row's label ends.
void status_note(std::string_view text);
void separator();

ui::Response composer_button(ui::Context& ctx, ui::Vec2 at, std::uint8_t icon, bool selected,
                             std::string_view tooltip);

// The fills of the start panel's widgets, premultiplied, for the palette's dark flag.
std::uint32_t tile_fill(bool dark, bool selected, bool hovered);  // 0: none
std::uint32_t line_color(bool dark);
}  // namespace vorelle::base

#pragma once
// Push buttons of the widget kit: three text buttons on the toolkit's framed button, five that
// the kit paints itself, and the two fixed buttons of the agent panel. Each returns the
// response of its rectangle; what a click does is the caller's. The size functions give a
// painted button's size from its measured label width, so rows can be laid out first.

#include "ui/context.h"
#include "ui/painter.h"
#include "widgets/icon.h"

#include <string_view>

namespace vorelle::widgets {

ui::Vec2 icon_button_size(float side);
inline constexpr ui::Vec2 kSquareIconButtonSize{32, 32};
ui::Vec2 dropdown_button_size(float label_width, bool chevron);
inline constexpr ui::Vec2 kToolButtonSize{40, 40};
ui::Vec2 sparkle_button_size(float label_width);

ui::Response primary_button(ui::Context& ctx, std::string_view label);
ui::Response secondary_button(ui::Context& ctx, std::string_view label);
// A secondary button in the danger colour: the choice of a question that loses work.
ui::Response danger_button(ui::Context& ctx, std::string_view label);

// How a question's choice is drawn, one rule for every question. Where a question can lose work,
// the choice that keeps it is the primary button and Enter's, the one that loses it a danger, and
// Escape is Cancel. A choice the user asked for that can be undone (a move to the Trash) is the
// primary button, which Enter does not take; the rest are plain.
enum class ChoiceLook : std::uint8_t { Keeps, Loses, Asked, Plain };
ui::Response choice_button(ui::Context& ctx, std::string_view label, ChoiceLook look);
// The icon in `color` while hovered, muted otherwise.
ui::Response icon_button(ui::Context& ctx, Icon icon, float side, std::string_view hover, ui::Rgba color);
// The same under an id of the caller's (a widget that keeps state by id).
ui::Response icon_button(ui::Context& ctx, Icon icon, float side, std::string_view hover, ui::Rgba color,
                         std::uint32_t id);
ui::Response square_icon_button(ui::Context& ctx, Icon icon, std::string_view hover);
ui::Response dropdown_button(ui::Context& ctx, Icon icon, std::string_view label, bool chevron);
ui::Response tool_button(ui::Context& ctx, Icon icon, bool active, std::string_view hover);
ui::Response sparkle_button(ui::Context& ctx, std::string_view label);

// "Import" as a secondary button in a child area of its own, inert unless `enabled`: the
// caller puts its hover text on the response, which an inert button never shows.
ui::Response import_button(ui::Context& ctx, bool enabled);

// The agent panel's fixed buttons, disabled unless `enabled`.
ui::Response agent_cancel_button(ui::Context& ctx, bool enabled);
ui::Response agent_clear_chat_button(ui::Context& ctx, bool enabled);

}  // namespace vorelle::widgets

#pragma once
// The failure dialog's contents: a header with the icon and "Something went wrong", the
// failure's own words wrapped at 400 points, and "OK" at the right edge.

#include "ui/context.h"

#include <string>

namespace vorelle::shell {

inline constexpr float kFailureTextWidth = 400;

void failure_title();
void failure_header();
// The "OK" button's response.
ui::Response failure_ok_button(ui::Context& ctx);
// The whole contents for `text`; the "OK" button's response.
ui::Response failure_dialog(ui::Context& ctx, const std::string& text);

}  // namespace vorelle::shell

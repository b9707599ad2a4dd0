#pragma once
// The export window's small pieces: a thin progress bar and the heading of a group.

#include "ui/context.h"

#include <string_view>

namespace vorelle::widgets {

// The full available width, 6 points high: the hover background, then the accent over
// `fraction` of it (clamped to 0..1), both with corner radius 2.
void progress_bar(ui::Context& ctx, float fraction);
// A 13-point label in the text colour, then 4 points of space ("Links", "Details" ...).
void subheading(ui::Context& ctx, std::string_view text);

}  // namespace vorelle::widgets

#pragma once
// The bare one-line field inside a note frame: 14-point text, no inner margin of its own, as
// wide as the row, the hint in its own colour while the text is empty. The frame around it is
// the caller's.

#include "ui/context.h"
#include "ui/painter.h"

#include <string>
#include <string_view>

namespace vorelle::sidebar {

ui::Response note_field_body(std::string& text, std::string_view hint, ui::Rgba text_colour, ui::Rgba hint_colour);

}  // namespace vorelle::sidebar

#pragma once
// The bare one-line field inside a note frame: 14-point text, no inner margin of its own, as
// wide as the row, the hint in its own colour while the text is empty. The frame around it is
// the caller's; `note_frame` is the framed five-line field in which a voice's script is written.

#include "ui/context.h"
#include "ui/painter.h"

#include <string>
#include <string_view>

namespace vorelle::panels {

ui::Response note_field_body(std::string& text, std::string_view hint, ui::Rgba text_colour, ui::Rgba hint_colour);

// The window's background inside a 1-point border, 8 points of margin, and five lines of
// 14-point text edited in place; the hint in the faint colour while the text is empty.
ui::Response note_frame(ui::Context& ctx, std::string& text, std::string_view hint);

}  // namespace vorelle::panels

#pragma once
// Framed text fields: one line (36 high) and several lines, each with a hint shown while the
// text is empty and a border that turns to the accent while the field holds the keyboard
// focus (read before the field is drawn, so it follows with one frame of delay). That border is
// the field's focus mark: the toolkit's ring of the keyboard navigation, drawn around its own
// item inside the frame, is not drawn. Escape leaves a field and keeps its text. The field's
// id follows its place among the widgets of its area. The response is changed in a frame the
// user edited the text.

#include "ui/context.h"
#include "ui/painter.h"

#include <string>
#include <string_view>

namespace vorelle::widgets {

ui::Response text_field(ui::Context& ctx, std::string& text, std::string_view hint);
ui::Response text_field_multiline(ui::Context& ctx, std::string& text, std::string_view hint, unsigned rows);

// The chapters list's title field: the one-line field with the hint "Chapter title" in an
// area at least max(min_width, 60) wide.
ui::Response chapter_title_field(ui::Context& ctx, float min_width, std::string& title);

// The multi-line edit inside the frame: 14-point text, no inner margin, `rows` lines high,
// `width` wide, the hint painted while the text is empty (the toolkit's multi-line edit has none).
ui::Response text_field_multiline_contents(ui::Context& ctx, std::string& text, std::uint32_t id,
                                           std::string_view hint, ui::Rgba text_color, ui::Rgba hint_color,
                                           unsigned rows, float width);

// A read-only one-line field showing `text` (selectable, not editable), for the copy fields.
ui::Response read_only_line(std::string_view text, std::uint32_t id, float width, float height, float font_size,
                            ui::Rgba text_color, std::string_view hover);

}  // namespace vorelle::widgets

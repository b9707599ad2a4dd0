#pragma once
// The export window's small texts: a label at a size and colour, a plain text button, a path's
// name shown as text.

#include "ui/context.h"
#include "ui/painter.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vorelle::jobs {

// The path's text with invalid bytes shown as U+FFFD.
std::string shown(const std::filesystem::path& p);
ui::Response label(ui::Context& ctx, std::string_view text, float size, ui::Rgba color);
// A label in the text colour that answers clicks.
ui::Response text_button(ui::Context& ctx, std::string_view text, float size);

}  // namespace vorelle::jobs

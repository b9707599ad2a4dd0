#pragma once
// A link inside a line of text: the text in the accent colour, underlined while hovered, the
// link itself as the hover text. A click (or the keyboard's activation) hands the link to
// `open_external`, so only web links ever open.

#include "ui/context.h"
#include "ui/interact.h"

#include <string_view>

namespace vorelle::widgets {

ui::Response link_label(ui::Context& ctx, std::string_view text, std::string_view link);

}  // namespace vorelle::widgets

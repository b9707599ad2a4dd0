#pragma once
// A one-line note of work going on in the background: a spinner, then the text as a hint. A
// row that shows a progress bar of its own passes `no_spinner`: the text then starts where the
// spinner would.

#include "ui/context.h"

#include <string_view>

namespace vorelle::panels {

void busy_line(std::string_view text, ui::Context& ctx, bool no_spinner = false);

}  // namespace vorelle::panels

#pragma once
// A one-line note of work going on in the background: a spinner, then the text as a hint.

#include "ui/context.h"

#include <string_view>

namespace vorelle::sidebar {

void busy_line(std::string_view text, ui::Context& ctx);

}  // namespace vorelle::sidebar

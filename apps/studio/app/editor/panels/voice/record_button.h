#pragma once
// The voice-over panel's main button: "Record" in the accent look while idle, "Stop" in the
// neutral look while a take records.

#include "ui/context.h"

#include <string_view>

namespace vorelle::voice {

ui::Response record_button(ui::Context& ctx, bool recording, std::string_view label);

}  // namespace vorelle::voice

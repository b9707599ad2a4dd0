#pragma once
// The application icon: a 256 x 256 PNG of our own, drawn at build time and stored in the
// program (the window icon, and later the tray icon).

#include <cstdint>
#include <span>

namespace vorelle::base {
std::span<const std::uint8_t> app_icon_png();
}

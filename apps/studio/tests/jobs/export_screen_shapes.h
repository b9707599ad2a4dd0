#pragma once
// What the export window's screens are told apart by in a shot of the program's window: the
// accent colour that fills primary buttons, and the lowest such button in the window's column.

#include "support/on_screen.h"
#include "widgets/theme.h"

#include "vl_core/image.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace vorelle::testing {

// Within 3 of `c` in each channel.
inline bool near_color(const std::uint8_t* p, ui::Rgba c) {
  return std::abs(p[0] - c.r) <= 3 && std::abs(p[1] - c.g) <= 3 && std::abs(p[2] - c.b) <= 3;
}

// A pixel of one of the palettes' accent colour: primary buttons are filled with it.
inline bool is_accent(const std::uint8_t* p) {
  for (const widgets::theme::Palette* palette : {&widgets::theme::VORELLE_DARK, &widgets::theme::VORELLE_LIGHT})
    if (near_color(p, palette->colors[widgets::theme::role::Accent])) return true;
  return false;
}

// The lowest primary button inside the export window's column (centred, below its top edge):
// "Export" on the settings, "Done" on the results, "Close" on the failure screen.
inline std::optional<Blob> lowest_button(const vl::RgbaImage& img) {
  const int w = int(img.width), h = int(img.height);
  const int left = w / 2 - 250, right = w / 2 + 250, top = int(h * 0.12f) - 2;
  auto accent = [&](int x, int y) { return is_accent(&img.pixels[(std::size_t(y) * w + x) * 4]); };
  for (int y = h - 1; y > top; --y) {
    for (int x = left; x < right; ++x) {
      if (!accent(x, y)) continue;
      // Grow the run on this row, and upwards along a column near its left end (the label
      // crosses the middle).
      int x1 = x;
      while (x1 + 1 < right && accent(x1 + 1, y)) ++x1;
      const int cx = std::min(x + 3, x1);
      int y0 = y;
      while (y0 - 1 > top && accent(cx, y0 - 1)) --y0;
      if (x1 - x >= 30 && y - y0 >= 14) return Blob{x, y0, x1, y};
      x = x1;
    }
  }
  return std::nullopt;
}

}  // namespace vorelle::testing

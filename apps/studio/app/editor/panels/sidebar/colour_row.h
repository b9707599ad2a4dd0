#pragma once
// A labelled colour swatch whose picker edits a colour: the label at the left, the swatch at
// the right edge.

#include <array>
#include <string>
#include <string_view>

namespace vorelle::sidebar {

// True in a frame the picker changed `rgb` (red, green and blue, 0..1, edited in place).
bool colour_row(std::string_view label, float rgb[3]);

// The colour a project's colour text shows: "#rgb", "#rrggbb" or "#rrggbbaa" read without
// alpha, anything else black.
std::array<float, 3> shown_colour(std::string_view text);
// "#rrggbb" in lower case, each channel the byte trunc(clamp(c × 255, 0, 255)).
std::string colour_text(const std::array<float, 3>& rgb);
// The row over one of the project's colour texts: when the picker changes the colour the text
// becomes its "#rrggbb" (an alpha part dropped) and the result is true.
bool color_row(std::string_view label, std::string& text);

}  // namespace vorelle::sidebar

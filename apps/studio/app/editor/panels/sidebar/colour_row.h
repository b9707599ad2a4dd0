#pragma once
// A labelled colour swatch whose picker edits red, green and blue (0..1) in place; the caller
// writes a changed colour back as "#rrggbb".

#include <string_view>

namespace vorelle::sidebar {

// True in a frame the picker changed `rgb`.
bool colour_row(std::string_view label, float rgb[3]);

}  // namespace vorelle::sidebar

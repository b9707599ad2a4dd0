#pragma once
// The cursor styles as a row of 72 × 66 tiles, each with a preview of the style's arrow and its
// name. The first style shows the recording's own arrow image; the others show their cursor
// set's arrow, encoded once as PNG into the image cache's bytes under a fixed address.

#include "ui/context.h"
#include "ui/textures.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorelle::sidebar {

// "bytes://cursor-set-<id>.png".
std::string cursor_set_address(std::string_view style_id);

// The tile of a set id: "macos" Classic (1) … "touch" Hand (5); "macos-tahoe", an empty id and
// any other id Regular (0).
std::size_t cursor_style_index(std::string_view set_id);

// Where a picture of `image` size goes inside the square of `side` around `centre`: the largest
// scale that fits both sides (each taken as at least 1), centred.
ui::Rect fit_in_square(ui::Vec2 centre, float side, ui::Vec2 image);

// Draws the six tiles with `selected` highlighted; a tile clicked this frame (the selected one
// too) puts its style id into `clicked`. `rects`, when given, receives where each tile went.
void cursor_style_picker(ui::Context& ctx, ui::ImageCache& images, const std::filesystem::path& arrow_path,
                         std::size_t selected, std::optional<std::string>& clicked,
                         std::vector<ui::Rect>* rects = nullptr);

}  // namespace vorelle::sidebar

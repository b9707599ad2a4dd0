#pragma once
// Pieces of the background section: the ready-made gradient swatches, the wallpaper tiles, the
// tab bodies and the shadow sliders. Each writes the project's background or shadow through the
// editor.

#include "app/editor/panels/sidebar/view_table.h"
#include "ui/context.h"
#include "ui/painter.h"
#include "ui/textures.h"
#include "vl_project/value_records.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

// The swatch's colour at (u, v) of its area (0..1 each): the gradient's stops along the line
// from `start` to `end`; a stop colour that does not read counts as opaque black.
ui::Rgba swatch_color(const vl_project::Gradient& g, float u, float v);
// A swatch is selected when its stops equal the current ones exactly (positions and colour
// texts byte for byte); `start` and `end` are not compared.
bool swatch_selected(const std::vector<vl_project::GradientStop>& preset,
                     const std::vector<vl_project::GradientStop>& current);

// The 64 × 40 swatches of the gradient presets, in a left-to-right row.
void gradient_presets(ui::Context& ctx, const editor::EditorView& view,
                      const std::vector<vl_project::GradientStop>& current);

// The part of a picture `width` × `height` a square tile shows: its middle square, as
// texture coordinates.
struct TileUvs {
  ui::Vec2 min, max;
  friend bool operator==(const TileUvs&, const TileUvs&) = default;
};
TileUvs cover_uvs(float width, float height);
// What a tile shows while its picture is not there (the first 8 characters of the name's last
// part) and its hover text (that part without trailing ".jpg" and ".png", dashes as spaces).
std::string tile_placeholder(std::string_view name);
std::string tile_hover_text(std::string_view name);

// A square picture tile `side` wide: the picture cropped to the square, or a rounded
// placeholder with the start of the name; outlined when selected or hovered.
ui::Response background_image_row(ui::Context& ctx, ui::ImageCache& images,
                                  const std::optional<std::filesystem::path>& picture, std::string_view text,
                                  float side, bool selected);
// The wallpaper grid, `columns` tiles a row; a click makes that wallpaper the project's.
void wallpaper_tiles(ui::Context& ctx, const editor::EditorView& view, std::span<const std::string> names,
                     std::string_view current, float side, unsigned columns);

// The wallpaper catalogue's categories (each name's text before its first slash): "Windows",
// then the preferred ones present in their order, then the rest in byte order.
std::vector<std::string> wallpaper_categories(std::span<const std::string> catalogue);

// The bodies of the background tabs, by the background's type.
void wallpaper_tab(ui::Context& ctx, const editor::EditorView& view);
void gradient_tab(ui::Context& ctx, const editor::EditorView& view);
void colour_tab(ui::Context& ctx, const editor::EditorView& view);
void image_tab(ui::Context& ctx, const editor::EditorView& view);
void unsplash_tab(ui::Context& ctx, const editor::EditorView& view);

// "Shadow Distance", "Shadow Angle", "Shadow Blur".
std::span<const Control> shadow_rows();
void shadow_sliders(ui::Context& ctx, const editor::EditorView& view);

}  // namespace vorelle::sidebar

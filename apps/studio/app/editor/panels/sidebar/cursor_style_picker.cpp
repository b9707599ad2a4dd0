/*
 * Draws the cursor styles as wrapping tiles and reports which one was clicked. For each tile the
 * picker finds an image address, reserves the space, then paints the box, preview and name. Tile 0
 * takes its picture from the recording's file, the others from PNG bytes held in the shared image
 * cache under an address built from the set id. Without a picture the tile falls back to a plain
 * cursor icon.
 */
#include "app/editor/panels/sidebar/cursor_style_picker.h"

#include "app/base/path_names.h"
#include "vl_image/png_encode.h"
#include "vl_session/cursor_sets.h"
#include "widgets/area.h"
#include "widgets/icon.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::sidebar {
namespace {

namespace role = widgets::theme::role;
using vl_session::cursor_sets::kCursorSets;

constexpr ui::Vec2 kTile{72, 66};
constexpr float kSpacing = 8, kPreviewSide = 28, kIconSide = 20, kPreviewCentreY = 26, kLabelSize = 11;

// The recording's own arrow, when it is a regular file (no folder, no link).
std::optional<std::string> recorded_arrow(const std::filesystem::path& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link to a good file is turned down too. With the
  // error code, a missing path gives no address instead of throwing.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) return std::nullopt;
  return base::file_uri(path);
}

// A cursor set's arrow as PNG bytes in the cache, made once; none while the set draws no arrow.
std::optional<std::string> set_arrow(ui::ImageCache& images, std::string_view id) {
  std::string address = cursor_set_address(id);
  // This check is what limits the encoding to once per set. Failures below store nothing, so a set
  // without an arrow is tried again on the next call.
  if (images.has_bytes(address)) return address;
  auto arrow = vl_session::cursor_sets::cursor_image(id, "arrow");
  if (!arrow) return std::nullopt;
  // The pixels are moved out, so arrow must not be read for its image after this.
  auto png = vl_image::encode_png(vl::RgbaImage{arrow->width_px, arrow->height_px, std::move(arrow->pixels)},
                                  vl_image::kFastPng);
  if (!png) return std::nullopt;
  images.insert_bytes(address, std::move(*png));
  return address;
}

void tile(ui::Context& ctx, ui::ImageCache& images, const std::optional<std::string>& address, std::string_view label,
          bool selected, const ui::Response& r) {
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& pt = widgets::painter();
  const ui::Rect box = r.rect;
  // Selection wins over hover: a selected tile keeps the same fill under the pointer.
  pt.fill_rect(box, 4, p.colors[selected ? role::HoverBg : r.hovered ? role::Raised : role::Panel]);
  pt.stroke_rect(box, 4, p.colors[selected ? role::Accent : role::Border], selected ? 1.5f : 1.0f);
  const ui::Vec2 centre{box.center().x, box.min.y + kPreviewCentreY};
  const std::optional<ui::Texture> picture = address ? images.image(*address) : std::nullopt;
  if (picture && pt.paints()) {
    const ui::Rect at = fit_in_square(centre, kPreviewSide, picture->size);
    ImGui::GetWindowDrawList()->AddImage(picture->id, ImVec2(at.min.x, at.min.y), ImVec2(at.max.x, at.max.y));
  } else {
    const float h = kIconSide / 2;
    widgets::paint_icon(pt, {{centre.x - h, centre.y - h}, {centre.x + h, centre.y + h}}, widgets::Icon::Cursor,
                        p.colors[role::Text]);
  }
  const ui::Vec2 ts = pt.measure_text(kLabelSize, label);
  // Centres the name on the tile's width and puts its middle 11 above the bottom edge, that is 55
  // below the top of a 66 high tile.
  pt.text({box.center().x - ts.x / 2, box.max.y - 11 - ts.y / 2}, kLabelSize,
          p.colors[selected ? role::Text : role::MutedText], label);
  (void)ctx;
}

}  // namespace

std::string cursor_set_address(std::string_view style_id) {
  return "bytes://cursor-set-" + std::string(style_id) + ".png";
}

std::size_t cursor_style_index(std::string_view set_id) {
  // Starts at 1 because 0 is also the answer for an id that matches nothing.
  for (std::size_t i = 1; i < std::size(kCursorSets); ++i)
    if (kCursorSets[i].id == set_id) return i;
  return 0;
}

ui::Rect fit_in_square(ui::Vec2 centre, float side, ui::Vec2 image) {
  // Raising each side to at least 1 keeps the divisions below away from zero.
  const float w = std::max(image.x, 1.0f), h = std::max(image.y, 1.0f);
  // The smaller ratio wins, so neither side overflows. A 64 x 32 image in a side of 28 gets
  // min(0.4375, 0.875) = 0.4375 and is drawn 28 x 14.
  const float scale = std::min(side / w, side / h);
  const float hw = w * scale / 2, hh = h * scale / 2;
  return {{centre.x - hw, centre.y - hh}, {centre.x + hw, centre.y + hh}};
}

void cursor_style_picker(ui::Context& ctx, ui::ImageCache& images, const std::filesystem::path& arrow_path,
                         std::size_t selected, std::optional<std::string>& clicked, std::vector<ui::Rect>* rects) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kSpacing, kSpacing));
  // Taken before the first tile, because the available width shrinks as the cursor moves along a
  // row.
  const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
  for (std::size_t i = 0; i < std::size(kCursorSets); ++i) {
    const auto& style = kCursorSets[i];
    if (i > 0) {
      ImGui::SameLine(0, kSpacing);
      // SameLine has already moved the cursor to the next slot, so this tests the tile's right
      // edge there and breaks the line if it sticks out. With 312 of width the fourth tile ends at
      // 3 * 80 + 72 = 312 and stays; with 311 it wraps.
      if (ImGui::GetCursorScreenPos().x + kTile.x > right) ImGui::NewLine();
    }
    const std::optional<std::string> address = i == 0 ? recorded_arrow(arrow_path) : set_arrow(images, style.id);
    const ui::Response r = widgets::allocate(ctx, kTile, widgets::id_from("cursor style", style.id));
    tile(ctx, images, address, style.label, i == selected, r);
    if (rects) rects->push_back(r.rect);
    // Written only on a click, so the caller passes an empty optional and reads a value as
    // "clicked this frame".
    if (r.clicked) clicked = std::string(style.id);
  }
  ImGui::PopStyleVar();
}

}  // namespace vorelle::sidebar

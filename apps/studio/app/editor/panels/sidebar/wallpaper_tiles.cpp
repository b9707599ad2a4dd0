// The wallpaper grid: one square tile per wallpaper of the assets, a click makes it the
// project's system wallpaper.

#include "app/editor/editor_view.h"
#include "app/editor/panels/sidebar/background_pieces.h"
#include "vl_session/assets/asset_catalog.h"
#include "widgets/area.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::sidebar {
namespace {

namespace role = widgets::theme::role;

constexpr float kTileRadius = 9;
constexpr float kRimWidth = 3;
constexpr float kPlaceholderSize = 9;
constexpr std::size_t kPlaceholderChars = 8;

// Returns a view into `name`, which must outlive it; a name without a slash comes back whole.
std::string_view last_part(std::string_view name) {
  if (const auto slash = name.find_last_of('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return name;
}

// The first `n` characters of UTF-8 `text`, never cutting one apart.
std::string_view first_chars(std::string_view text, std::size_t n) {
  // `at` counts bytes and `seen` counts characters. The inner loop steps over one lead byte and
  // then its continuation bytes (those of the form 10xxxxxx), so a two-byte "é" with n = 1 returns
  // both bytes. Text shorter than n characters comes back whole.
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size() && seen < n; ++seen)
    do ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  return text.substr(0, at);
}

}  // namespace

// Texture coordinates of the centred square of a picture, so that it fills a square tile without
// being stretched. For 1600 by 900, h / w is 0.5625 and u runs from 0.21875 to 0.78125 while v
// keeps its full range; a tall picture is cut at top and bottom instead. Sizes below 1 are raised
// to 1, which avoids dividing by zero.
TileUvs cover_uvs(float width, float height) {
  const float w = std::max(width, 1.0f), h = std::max(height, 1.0f);
  if (w > h) return {{(1 - h / w) / 2, 0}, {(1 + h / w) / 2, 1}};
  return {{0, (1 - w / h) / 2}, {1, (1 + w / h) / 2}};
}

std::string tile_placeholder(std::string_view name) { return std::string(first_chars(last_part(name), kPlaceholderChars)); }

// Turns "Dusk/blue-hour.jpg" into "blue hour". Repeated endings come off too, but .jpg is tried
// before .png, so "a.png.jpg" becomes "a" while "a.jpg.png" keeps its .jpg. The match is
// case-sensitive.
std::string tile_hover_text(std::string_view name) {
  std::string_view text = last_part(name);
  for (const std::string_view ext : {".jpg", ".png"})
    while (text.ends_with(ext)) text.remove_suffix(ext.size());
  std::string out(text);
  std::replace(out.begin(), out.end(), '-', ' ');
  return out;
}

ui::Response background_image_row(ui::Context& ctx, ui::ImageCache& images,
                                  const std::optional<std::filesystem::path>& picture, std::string_view text,
                                  float side, bool selected) {
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& pt = widgets::painter();
  // The widget id is derived from `text`, so names within one grid need to differ for their clicks
  // to be told apart.
  const ui::Response r = widgets::allocate(ctx, {side, side}, widgets::id_from("wallpaper", text));
  // Without a path, or when the cache gives no texture for it, the tile falls back to a plain
  // square with the start of its name.
  const std::optional<ui::Texture> t = picture ? images.file(*picture) : std::nullopt;
  if (t && pt.paints()) {
    const TileUvs uv = cover_uvs(t->size.x, t->size.y);
    // Drawn rounded too: the rim alone leaves the picture's corners peeking out past its curve.
    ImGui::GetWindowDrawList()->AddImageRounded(t->id, ImVec2(r.rect.min.x, r.rect.min.y),
                                                ImVec2(r.rect.max.x, r.rect.max.y), ImVec2(uv.min.x, uv.min.y),
                                                ImVec2(uv.max.x, uv.max.y), IM_COL32_WHITE, kTileRadius);
    // A rim in the panel's colour over the edge rounds the picture's corners against the sidebar.
    pt.stroke_rect(r.rect, kTileRadius, p.colors[role::Panel], kRimWidth);
  } else {
    pt.fill_rect(r.rect, kTileRadius, p.colors[role::Raised]);
    const std::string label = tile_placeholder(text);
    const ui::Vec2 ts = pt.measure_text(kPlaceholderSize, label);
    pt.text({r.rect.center().x - ts.x / 2, r.rect.center().y - ts.y / 2}, kPlaceholderSize, p.colors[role::MutedText],
            label, r.rect);
  }
  // Drawn after the picture so that it stays on top, and one pixel outside the tile. A selected
  // tile keeps this frame while hovered.
  if (selected) pt.stroke_rect({{r.rect.min.x - 1, r.rect.min.y - 1}, {r.rect.max.x + 1, r.rect.max.y + 1}}, kTileRadius, p.colors[role::Text], 2);
  else if (r.hovered) pt.stroke_rect(r.rect, kTileRadius, p.colors[role::MutedText], 1.5f);
  widgets::hover_text(r, tile_hover_text(text));
  return r;
}

void wallpaper_tiles(ui::Context& ctx, const editor::EditorView& view, std::span<const std::string> names,
                     std::string_view current, float side, unsigned columns) {
  // Zero columns would make the remainder below divide by zero.
  columns = std::max(columns, 1u);
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string& name = names[k];
    const auto picture = vl_session::assets::background_path(view.session.assets, name);
    const ui::Response r = background_image_row(ctx, view.images, picture, name, side, name == current);
    // Records the tile's rectangle under its full name, category included, so equal file names in
    // two categories keep separate entries.
    view.controls["inspector wallpaper " + name] = r.rect;
    if (r.clicked) discrete_config_edit(view, [name](Config& c) { c.styles.background.system_name = name; });
    // With 6 columns and 8 names, the tile at k = 5 ends the first row. The last tile, k = 7, also
    // skips SameLine, so whatever is drawn next starts on its own line.
    if ((k + 1) % columns != 0 && k + 1 < names.size()) ImGui::SameLine();
  }
}

}  // namespace vorelle::sidebar

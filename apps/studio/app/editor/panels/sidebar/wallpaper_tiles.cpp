// The wallpaper grid: one square tile per wallpaper of the assets, a click makes it the
// project's system wallpaper.

#include "app/editor/editor_view.h"
#include "app/editor/panels/sidebar/background_pieces.h"
#include "vl_session/assets/asset_catalog.h"
#include "widgets/area.h"

#include <imgui.h>

namespace vorelle::sidebar {
namespace {

namespace role = widgets::theme::role;

// The name's last path part without ".jpg" or ".png".
std::string placeholder_text(std::string_view text) {
  if (const auto slash = text.find_last_of('/'); slash != std::string_view::npos) text.remove_prefix(slash + 1);
  for (const std::string_view ext : {".jpg", ".png"})
    if (text.ends_with(ext)) text.remove_suffix(ext.size());
  return std::string(text);
}

}  // namespace

ui::Response background_image_row(ui::Context& ctx, ui::ImageCache& images,
                                  const std::optional<std::filesystem::path>& picture, std::string_view text,
                                  float side, bool selected) {
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& pt = widgets::painter();
  const ui::Response r = widgets::allocate(ctx, {side, side}, widgets::id_from("wallpaper", text));
  const std::optional<ui::Texture> t = picture ? images.file(*picture) : std::nullopt;
  if (t && pt.paints()) {
    ImGui::GetWindowDrawList()->AddImageRounded(t->id, ImVec2(r.rect.min.x, r.rect.min.y),
                                                ImVec2(r.rect.max.x, r.rect.max.y), ImVec2(0, 0), ImVec2(1, 1),
                                                IM_COL32_WHITE, 9);
  } else {
    pt.fill_rect(r.rect, 9, p.colors[role::Raised]);
    const std::string label = placeholder_text(text);
    const ui::Vec2 ts = pt.measure_text(11, label, side - 4);
    pt.text({r.rect.center().x - ts.x / 2, r.rect.center().y - ts.y / 2}, 11, p.colors[role::MutedText], label,
            r.rect, side - 4);
  }
  if (selected) pt.stroke_rect(r.rect, 9, p.colors[role::Text], 2);
  else if (r.hovered) pt.stroke_rect(r.rect, 9, p.colors[role::MutedText], 1.5f);
  return r;
}

void wallpaper_tiles(ui::Context& ctx, const editor::EditorView& view, std::span<const std::string> names,
                     std::string_view current, float side, unsigned columns) {
  columns = std::max(columns, 1u);
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string& name = names[k];
    const auto picture = vl_session::assets::background_path(view.session.assets, name);
    const ui::Response r = background_image_row(ctx, view.images, picture, name, side, name == current);
    view.controls["inspector wallpaper " + name] = r.rect;
    if (r.clicked) discrete_config_edit(view, [name](Config& c) { c.styles.background.system_name = name; });
    if ((k + 1) % columns != 0 && k + 1 < names.size()) ImGui::SameLine();
  }
}

}  // namespace vorelle::sidebar

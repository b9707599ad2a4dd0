/*
 * Draws the photo panel's rows and reports what the user did, without starting any job itself. The
 * search row edits the query in place and returns whether to search; the tiles read the photos,
 * thumbnails and download progress from PanelState and hand a click back through `pending`. The
 * credit line works on the project's stored JSON value instead, so it checks each member before
 * using it.
 */
#include "app/editor/panels/sidebar/photo_rows.h"

#include "app/editor/panels/sidebar/background_pieces.h"
#include "app/editor/panels/sidebar/progress_ring.h"
#include "vl_services/unsplash/photos.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/input_row.h"
#include "widgets/link_label.h"
#include "widgets/rows.h"
#include "widgets/text_fields.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::sidebar::unsplash {

namespace role = widgets::theme::role;

namespace {

constexpr float kButtonHeight = 32, kFieldHeight = 36, kCreditSpacing = 4;
constexpr std::string_view kSearchLabel = "Search";

// The false turns key repeat off, so holding Enter down counts once.
bool photo_enter_pressed() {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
         ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

void credit_text(std::size_t colour, std::string_view text) {
  widgets::wrapped_label(ImGui::GetFontSize(), widgets::palette().colors[colour], text);
}

// The returned view points into `v` and must not outlive it.
std::optional<std::string_view> text_member(const vl_json::Value& v, std::string_view key) {
  const vl_json::Value* m = v.is_object() ? v.find(key) : nullptr;
  if (!m || !m->is_string()) return std::nullopt;
  return m->as_string();
}


}  // namespace

bool search_row(ui::Context& ctx, std::string& query) {
  // Placed from the right: the button first takes its text width plus padding, then the field
  // fills what is left.
  const auto row = widgets::input_row(ctx, ImGui::GetContentRegionAvail().x, [&](ui::RightToLeft& r) {
    r.place({widgets::text_size(ImGui::GetFontSize(), kSearchLabel).x + 2 * ImGui::GetStyle().FramePadding.x,
             kButtonHeight});
    const bool clicked = widgets::secondary_button(ctx, kSearchLabel).clicked;
    const ui::Response field = r.fill(kFieldHeight, [&] { return widgets::text_field(ctx, query, "Search photos"); });
    // Losing the focus alone is not enough, since a click elsewhere does that too. The field is
    // already drawn by now, so a clicked button does not skip it.
    return clicked || (field.lost_focus && photo_enter_pressed());
  });
  return row.inner;
}

std::string tile_text(const Photo& photo, const std::optional<std::string>& downloading) {
  if (downloading == photo.id) return "Downloading\u2026";
  return "Photo by " + photo.author.value_or("");
}

void photo_tiles(ui::Context& ctx, ui::ImageCache& images, const PanelState& state,
                 const std::optional<std::string>& selected_id, float side, std::optional<Photo>& pending,
                 unsigned columns, std::vector<ui::Rect>* rects) {
  // Zero columns would divide by zero in the remainder below.
  columns = std::max(columns, 1u);
  for (std::size_t k = 0; k < state.photos.size(); ++k) {
    const Photo& photo = state.photos[k];
    // An empty selected_id equals no id, so no tile is then selected.
    const bool selected = selected_id == photo.id;
    const auto thumb = state.thumbnails.find(photo.id);
    const std::optional<std::filesystem::path> picture =
        thumb != state.thumbnails.end() ? std::optional(thumb->second) : std::nullopt;
    // By place: a later page may list a photo again, and tiles by one author share their text.
    ImGui::PushID(static_cast<int>(k));
    const ui::Response r = background_image_row(ctx, images, picture, tile_text(photo, state.downloading), side, selected);
    ImGui::PopID();
    if (rects) rects->push_back(r.rect);
    // A negative progress means the size is unknown and spins the ring; a fraction above 1 is
    // drawn as 1. This branch comes first, so a click on the downloading tile is dropped.
    if (state.downloading == photo.id) {
      const float progress = state.progress->load();
      progress_ring(ctx, r.rect, progress >= 0 ? RingMode::Fraction : RingMode::Spinning, std::min(progress, 1.0f));
    } else if (r.clicked && !selected) {
      pending = photo;
    }
    // With 3 columns and 7 photos, the rows break after the third and sixth tiles. The last tile
    // never calls SameLine, so what follows starts on a new line.
    if ((k + 1) % columns != 0 && k + 1 < state.photos.size()) ImGui::SameLine();
  }
}

void credit_line(ui::Context& ctx, const vl_json::Value& photo) {
  // Only the horizontal gap is narrowed, to bring the words of the line together; the vertical one
  // is kept.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kCreditSpacing, ImGui::GetStyle().ItemSpacing.y));
  credit_text(role::MutedText, "Photo by");
  ImGui::SameLine();
  const auto author = text_member(photo, "author");
  // A link needs both members: a name without an address is drawn as plain text.
  const auto author_url = text_member(photo, "authorUrl");
  if (author && author_url)
    widgets::link_label(ctx, *author, vl_services::unsplash::with_referral(*author_url));
  else
    credit_text(role::Text, author.value_or("an Unsplash photographer"));
  ImGui::SameLine();
  credit_text(role::MutedText, "on");
  ImGui::SameLine();
  const auto page = text_member(photo, "photoUrl");
  widgets::link_label(ctx, "Unsplash",
                      vl_services::unsplash::with_referral(page ? std::string(*page) : vl_services::unsplash::home_page()));
  ImGui::PopStyleVar();
}

}  // namespace vorelle::sidebar::unsplash

/*
 * Draws the rows that the audio section and the music panel share, and reports what was asked for
 * through return values and reference parameters. The search and link rows lay out their button
 * first and let the text field fill the rest; both treat Enter in the field like a click on the
 * button. The library list combines a check row with a heart placed over its right end, and keeps
 * the clicks of the two apart. Nothing here starts a search or a download; that is left to the
 * caller.
 */
#include "app/editor/panels/sidebar/music_rows.h"

#include "vl_services/music/favourite_files.h"
#include "vl_session/assets/track_names.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/check_rows.h"
#include "widgets/icon.h"
#include "widgets/input_row.h"
#include "widgets/link_label.h"
#include "widgets/text_fields.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::sidebar::music {

namespace role = widgets::theme::role;
using vl_services::music::Credit;
using vl_services::music::Library;

namespace {

// The inset applies on both sides, so the 22 wide heart area holds an icon of 22 - 2 * 5 = 12, and
// the clickable area is larger than the drawing.
constexpr float kSearchButtonSide = 38, kFieldHeight = 36, kHeartSide = 22, kHeartInset = 5, kHeartFromRight = 14;

void text_in(ui::Rgba color, std::string_view text) {
  ImGui::PushStyleColor(ImGuiCol_Text, ui::style_color(color));
  // The end pointer is passed because a string_view need not end in a zero; the unformatted call
  // also keeps a percent sign in a title from being read as a format.
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
}

bool enter_pressed() {
  // `false` turns key repeat off, so holding Enter down counts once.
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
         ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

// Needs both in the same frame: losing the focus to a click elsewhere asks for nothing, and
// neither does Enter pressed while another widget is in use.
bool left_with_enter(const ui::Response& field) { return field.lost_focus && enter_pressed(); }

ui::Response search_button(ui::Context& ctx) {
  const widgets::theme::Palette p = widgets::palette();
  const ui::Response r = widgets::allocate(ctx, {kSearchButtonSide, kSearchButtonSide});
  ui::Painter& pt = widgets::painter();
  pt.fill_rect(r.rect, 4, p.colors[r.hovered ? role::Raised : role::HoverBg]);
  pt.stroke_rect(r.rect, 4, p.colors[role::FaintText], 1, ui::StrokeAt::Inside);
  const ui::Vec2 c = r.rect.center();
  widgets::paint_icon(pt, {{c.x - 8, c.y - 8}, {c.x + 8, c.y + 8}}, widgets::Icon::Search, p.colors[role::Text]);
  if (r.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  widgets::hover_text(r, "Search");
  return r;
}

// The heart of one library row; `row_hovered`: the pointer is over the row.
ui::Response heart(ui::Context& ctx, ui::Rect rect, std::uint32_t id, bool favourite, bool row_hovered) {
  const widgets::theme::Palette p = widgets::palette();
  const ui::Response r = widgets::sense(ctx, rect, id);
  const ui::Rect icon{{rect.min.x + kHeartInset, rect.min.y + kHeartInset},
                      {rect.max.x - kHeartInset, rect.max.y - kHeartInset}};
  ui::Painter& pt = widgets::painter();
  // A track that is no favourite paints no heart until the pointer is over its row, but the area
  // reacts to clicks all the same.
  if (favourite)
    widgets::paint_icon(pt, icon, widgets::Icon::HeartFilled, p.colors[role::Accent]);
  else if (row_hovered || r.hovered)
    widgets::paint_icon(pt, icon, widgets::Icon::Heart, p.colors[r.hovered ? role::Text : role::FaintText]);
  if (r.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  widgets::hover_text(r, favourite ? "Remove from favorites" : "Add to favorites");
  return r;
}

}  // namespace

void credit_line(ui::Context& ctx, const Credit& credit) {
  const widgets::theme::Palette p = widgets::palette();
  // Narrows only the horizontal gap, so the parts joined by SameLine read as one sentence; the
  // vertical spacing stays as the style has it. The pop at the end must match this push.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, ImGui::GetStyle().ItemSpacing.y));
  text_in(p.colors[role::Text], "\"" + credit.title + "\" by " + credit.artist);
  // Without a licence label this part is skipped, and "on Jamendo" follows the artist directly.
  if (const auto licence = vl_services::music::licence_label(credit)) {
    ImGui::SameLine();
    if (credit.license_url)
      widgets::link_label(ctx, *licence, *credit.license_url);
    else
      text_in(p.colors[role::MutedText], *licence);
  }
  ImGui::SameLine();
  widgets::link_label(ctx, "on Jamendo", credit.url.value_or(std::string(kJamendoHome)));
  ImGui::PopStyleVar();
}

bool search_row(ui::Context& ctx, std::string& query) {
  const auto row = widgets::input_row(ctx, ImGui::GetContentRegionAvail().x, [&](ui::RightToLeft& r) {
    r.place({kSearchButtonSide, kSearchButtonSide});
    // The click is stored rather than returned at once, because the field must still be drawn in
    // the frame of the click.
    const bool clicked = search_button(ctx).clicked;
    const ui::Response field = r.fill(kFieldHeight, [&] { return widgets::text_field(ctx, query, "Search Jamendo music"); });
    return clicked || left_with_enter(field);
  });
  return row.inner;
}

bool link_row(ui::Context& ctx, bool allowed, std::string& link) {
  const auto row = widgets::input_row(ctx, ImGui::GetContentRegionAvail().x, [&](ui::RightToLeft& r) {
    // The button's width must be known before it is drawn, as the row is laid out from the right:
    // a label 42 wide with a padding of 4 reserves 50.
    r.place({widgets::text_size(ImGui::GetFontSize(), "Import").x + 2 * ImGui::GetStyle().FramePadding.x, 32});
    const bool clicked = widgets::import_button(ctx, allowed).clicked;
    const ui::Response field = r.fill(kFieldHeight, [&] { return widgets::text_field(ctx, link, "https://\u2026/track.mp3"); });
    if (clicked) return true;
    // The button is already inert when not `allowed`, but the field stays editable, so Enter needs
    // the check of its own.
    return left_with_enter(field) && allowed;
  });
  return row.inner;
}

void library_list(ui::Context& ctx, std::span<const std::string> paths, std::string_view folder,
                  const std::optional<std::string>& current_file, Library& library, std::optional<std::string>& chosen) {
  // The slash keeps a folder from matching another that merely begins with its name: "Calm/" does
  // not take "Calmer/a.mp3".
  const std::string prefix = std::string(folder) + "/";
  // Compared by track id, not by path, so the current file may be named differently from the
  // catalogue entry. Worked out once before the loop; with no current file no row is ticked.
  const std::optional<std::string> current_key =
      current_file ? std::optional(vl_session::assets::track_id_of_file(*current_file)) : std::nullopt;
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  for (const std::string& path : paths) {
    if (!path.starts_with(prefix)) continue;
    const bool selected = current_key && *current_key == vl_session::assets::track_id_of_file(path);
    const std::string favourite_id = vl_services::music::library_track_id(path);
    const bool favourite = std::any_of(library.favorites.begin(), library.favorites.end(),
                                       [&](const vl_services::music::Track& t) { return t.id == favourite_id; });
    ImGui::PushID(path.c_str());
    const ui::Response row = widgets::check_row(ctx, selected, vl_session::assets::track_title_of_file(path));
    const float cy = row.rect.center().y, cx = right - kHeartFromRight;
    // With `right` at 300 the centre lies at 286 and the heart spans 275 to 297.
    const ui::Rect heart_rect{{cx - kHeartSide / 2, cy - kHeartSide / 2}, {cx + kHeartSide / 2, cy + kHeartSide / 2}};
    // Taken from the mouse position instead of the row's response, so it also holds while the
    // pointer is on the heart. The lower and right edges are excluded, so two touching rows are
    // not both hovered.
    const bool over_row = widgets::area_enabled() && mouse.y >= row.rect.min.y && mouse.y < row.rect.max.y &&
                          mouse.x >= row.rect.min.x && mouse.x < right;
    const ui::Response h = heart(ctx, heart_rect, widgets::id_from("heart", path), favourite, over_row);
    ImGui::PopID();
    if (h.clicked) {
      const vl_services::music::Track track = vl_services::music::library_track(path);
      // `favourite` was read before the click, so its negation is the new state. Later rows of
      // this frame already see the changed library.
      library.set_favourite(track, !favourite);
      continue;  // the heart's click is not the row's
    }
    // `chosen` is written only on a click and never cleared here, so a value from a call for
    // another folder survives.
    if (row.clicked && !selected) chosen = path;
  }
}

}  // namespace vorelle::sidebar::music

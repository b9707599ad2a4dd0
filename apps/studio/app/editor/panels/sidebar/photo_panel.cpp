/*
 * Draws the Unsplash tab anew on each call and turns finished background work into state and
 * project edits. The panel first polls the search, thumbnail and download jobs, then draws the
 * credit, search row, messages and grid from the same PanelState, so an answer shows in the frame
 * that takes it. A clicked tile leaves the grid as a pending photo, starts a download and comes
 * back through poll_download in a later frame as the new background.
 */
#include "app/editor/panels/sidebar/photo_panel.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/sidebar/photo_rows.h"
#include "app/editor/panels/sidebar/photo_search.h"
#include "app/editor/panels/sidebar/view_table.h"
#include "ui/clipboard.h"
#include "vl_services/unsplash/photos.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/input_row.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <cmath>

namespace vorelle::sidebar::unsplash {

namespace {

constexpr float kGridSpacing = 8;
constexpr unsigned kColumns = 3;

void mark(const editor::EditorView& view, const std::string& name, ui::Rect rect) {
  // A name recorded twice keeps the last rectangle, so a photo listed by two pages is found at its
  // later tile.
  view.controls["inspector " + name] = rect;
}

void credit_block(ui::Context& ctx, const editor::EditorView& view, const vl_json::Value& photo) {
  credit_line(ctx, photo);
  widgets::hint_label(ctx, "Credit the photographer: put this in the video's description wherever you publish it.");
  const std::string credit = vl_services::unsplash::credit(photo);
  const ui::Response copy = widgets::secondary_button(ctx, "Copy credit");
  mark(view, "Copy credit", copy.rect);
  widgets::hover_text(copy, credit);
  if (copy.clicked) ui::set_clipboard_text(credit);
  widgets::space(4);
}

// The background's photo id, when its value holds one as text.
std::optional<std::string> chosen_id(const vl_project::Background& background) {
  if (!background.unsplash || !background.unsplash->is_object()) return std::nullopt;
  const vl_json::Value* id = background.unsplash->find("id");
  if (!id || !id->is_string()) return std::nullopt;
  return std::string(id->as_string());
}

void messages(ui::Context& ctx, const PanelState& state) {
  // An error goes before the loading text and shows above a filled list too.
  if (state.error) widgets::hint_label(ctx, "Unsplash: " + *state.error);
  else if (state.photos.empty())
    widgets::hint_label(ctx, photos_busy(state) ? "Loading photos\u2026" : "No photos found.");
}

std::optional<Photo> grid(ui::Context& ctx, const editor::EditorView& view, const PanelState& state) {
  // Rounded down so that a row never outgrows the panel: a width of 300 gives (300 - 16) / 3 =
  // 94.67, so 94, and three tiles with their gaps take 298.
  const float side = std::floor((ImGui::GetContentRegionAvail().x - 2 * kGridSpacing) / kColumns);
  std::optional<Photo> pending;
  std::vector<ui::Rect> rects;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kGridSpacing, kGridSpacing));
  photo_tiles(ctx, view.images, state, chosen_id(view.project().config.styles.background), side, pending, kColumns,
              &rects);
  ImGui::PopStyleVar();
  // photo_tiles adds one rectangle per photo in list order, so index k means the same photo in
  // both lists.
  for (std::size_t k = 0; k < rects.size(); ++k) mark(view, "photo " + state.photos[k].id, rects[k]);
  return pending;
}

}  // namespace

void panel(ui::Context& ctx, const editor::EditorView& view) {
  PanelState& state = view.panel_memory.get<PanelState>();
  const Repaint repaint = ctx.repaint_signal();
  if (!state.started) {
    state.started = true;
    start_search(state, repaint, 1);
  }
  poll_search(state, repaint);
  poll_thumbnails(state);
  if (const std::optional<DownloadedPhoto> got = poll_download(state)) {
    vl_json::Value value = vl_services::unsplash::photo_value(got->photo, got->file_name);
    // The value is captured by reference and moved out, so the edit must run once, before this
    // block ends.
    discrete_config_edit(view, [&value](Config& c) {
      c.styles.background.type = "unsplash";
      c.styles.background.unsplash = std::move(value);
    });
  }

  widgets::section_title(ctx, "Unsplash");
  if (const auto& photo = view.project().config.styles.background.unsplash) credit_block(ctx, view, *photo);

  // Taken before the row is drawn, since drawing moves the cursor.
  const ImVec2 row_at = ImGui::GetCursorScreenPos();
  const float row_width = ImGui::GetContentRegionAvail().x;
  const bool search = search_row(ctx, state.query);
  mark(view, "photo search", {{row_at.x, row_at.y}, {row_at.x + row_width, row_at.y + widgets::kInputRowHeight}});
  widgets::hint_label(ctx, "Leave it empty to browse Unsplash's wallpapers.");
  if (search) start_search(state, repaint, 1);
  messages(ctx, state);

  // The result is dropped: a tile clicked while another photo downloads starts nothing.
  if (const std::optional<Photo> pending = grid(ctx, view, state))
    (void)start_download(state, repaint, *pending, view.project_dir / "assets");

  // With page 2 of 5 received the button asks for page 3. A failed page leaves current_page alone,
  // so the button then asks for the same page again.
  if (!state.search && state.current_page != 0 && state.current_page < state.total_pages) {
    const ui::Response more = widgets::secondary_button(ctx, "Load more");
    mark(view, "Load more", more.rect);
    if (more.clicked) start_search(state, repaint, state.current_page + 1);
  }
  if (photos_busy(state)) ctx.request_repaint_after(kBusyRepaint);
}

}  // namespace vorelle::sidebar::unsplash

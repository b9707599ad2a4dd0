// The title bar's row of actions: "Projects" and "Move project to Trash" at the left, and the
// top bar from the right edge inwards: sidebar, export, Presets, redo, undo, the update or
// restart button, shortcut help and the status line.
#include "app/base/shortcut_text.h"
#include "app/editor/panels/presets/presets_menu.h"
#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/screen.h"

#include "app/base/update.h"
#include "ui/cursors.h"
#include "ui/popup_menu.h"
#include "ui/right_to_left.h"
#include "vl_core/overloaded.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/rows.h"
#include "widgets/system_open.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace vorelle::screen {
namespace {

using widgets::Icon;
namespace role = widgets::theme::role;
constexpr float kGap = 6;
constexpr auto kStatusShown = std::chrono::seconds(4);

// An icon button placed by the right-to-left layout.
ui::Response placed_icon(ui::Context& ctx, ui::RightToLeft& row, Icon icon, float side, std::string_view hover,
                         ui::Rgba color) {
  row.place(widgets::icon_button_size(side));
  return widgets::icon_button(ctx, icon, side, hover, color);
}

ui::Response export_button(ui::Context& ctx, ui::RightToLeft& row) {
  const widgets::theme::Palette p = widgets::palette();
  const ui::Rect at = row.place({36, 32});
  const ui::Response r = widgets::allocate(ctx, {36, 32}, widgets::id_from("top-bar", "export"));
  ui::Rgba fill = p.colors[role::Raised], icon = p.colors[role::Text];
  if (!widgets::area_enabled()) {
    fill = p.colors[role::HoverBg];
    icon = p.colors[role::MutedText];
  } else if (r.hovered && ImGui::IsMouseDown(0)) {
    fill = p.colors[role::AccentHover];
    icon = p.colors[role::TextOnAccent];
  } else if (r.hovered) {
    fill = p.colors[role::Accent];
    icon = p.colors[role::TextOnAccent];
  }
  widgets::painter().fill_rect(at, 4, fill);
  const ui::Vec2 c = at.center();
  widgets::paint_icon(widgets::painter(), {{c.x - 8, c.y - 8}, {c.x + 8, c.y + 8}}, Icon::Export, icon);
  widgets::hover_text(r, base::with_shortcut("Export", base::modifier::Ctrl, "E"));
  return r;
}

// `text` cut at a character boundary with an ellipsis so that it fits `width` at `size`; the
// whole text when it fits.
// Saves first what would be lost, then hands over to the installer. A save that fails keeps
// the program running, so the edits and the failure's text stay on screen.
// The install waits for the save's write (top_bar takes it up in the frame that sees the end).
void restart_for_update(editor::Editor& ed) {
  std::error_code ec;
  if (ed.has_unsaved_changes() && std::filesystem::exists(ed.project_dir, ec)) {
    if (ed.dirty || !ed.saving) ed.save(true);
    ed.install_after_save = true;
    return;
  }
  if (ed.updater) base::install_and_restart(*ed.updater);
}

void install_once_saved(editor::Editor& ed) {
  if (!ed.install_after_save || ed.saving) return;
  ed.install_after_save = false;
  if (!ed.dirty && ed.updater) base::install_and_restart(*ed.updater);
}

}  // namespace

std::optional<UpdateOffer> update_offer(const base::State& state, bool export_job_runs) {
  namespace st = base::state;
  const auto page = [](const std::string& version, const std::string& url) {
    return UpdateOffer{"Update v" + version, "Vorelle v" + version + " is out: open the release page to download it",
                       url};
  };
  return std::visit(vl::Overloaded{
                        [&](const st::Ready& r) -> std::optional<UpdateOffer> {
                          if (export_job_runs) return std::nullopt;
                          return UpdateOffer{"Restart for v" + r.version,
                                             "Vorelle v" + r.version +
                                                 " is downloaded: save, quit, install it and open it again",
                                             std::nullopt};
                        },
                        [&](const st::Available& a) -> std::optional<UpdateOffer> {
                          return page(a.version, a.page_url);
                        },
                        [&](const st::Failed& f) -> std::optional<UpdateOffer> {
                          return page(f.version, f.page_url);
                        },
                        [](const auto&) -> std::optional<UpdateOffer> { return std::nullopt; },
                    },
                    state);
}

namespace {
bool status_in_its_time(const editor::Editor& ed) {
  if (!ed.status) return false;
  const editor::Instant now = ed.clock();
  return ed.status->at > now || now - ed.status->at < kStatusShown;
}
}  // namespace

std::optional<std::string> shown_status(const editor::Editor& ed) {
  if (status_in_its_time(ed)) return ed.status->text;
  // A write the disk holds is told for as long as it lasts, once the status has said so.
  if (ed.saving && ed.saving->told) return std::string("Saving\u2026");
  return std::nullopt;
}

namespace {

// A status is read whole: on one line when it fits, else wrapped onto as many lines of a smaller
// size as the bar holds. Only a text longer than that is cut after its last whole word, with
// "…", and shown whole on hover.
void status_line(editor::Editor& ed, ui::RightToLeft& row, const std::string& text, ui::Rgba color) {
  const float size = ImGui::GetFontSize(), room = row.room();
  ui::Painter& pt = widgets::painter();
  if (pt.measure_text(size, text).x <= room) {
    const ui::Rect at = row.place(pt.measure_text(size, text));
    mark(ed, "status", at);
    pt.text(at.min, size, color, text, at);
    return;
  }
  const float small = size - 2;
  const ui::Vec2 wrapped = pt.measure_text(small, text, room);
  if (wrapped.y <= row.rect().height() - 4) {
    const ui::Rect at = row.place(wrapped);
    mark(ed, "status", at);
    pt.text(at.min, small, color, text, std::nullopt, room);
    return;
  }
  const std::string shown = widgets::fit_words(text, room, [&](std::string_view s) { return pt.measure_text(size, s).x; }).text;
  const ui::Rect at = row.place(pt.measure_text(size, shown));
  mark(ed, "status", at);
  pt.text(at.min, size, color, shown, at);
  if (at.contains(ui::Vec2{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y})) widgets::tooltip_text(text);
}

}  // namespace

void title_bar_actions(ui::Context& ctx, bool& leave_for_projects, editor::Editor& ed, EditorPanels& panels, ui::Rect area,
                       const NameInBar& name) {
  const widgets::theme::Palette p = widgets::palette();
  const ui::Vec2 size = widgets::icon_button_size(18);
  float x = area.min.x;
  auto left = [&](Icon icon, std::string_view hover, ui::Rgba color) {
    ImGui::SetCursorScreenPos(ImVec2(x, area.center().y - size.y / 2));
    const ui::Response r = widgets::icon_button(ctx, icon, 18, hover, color);
    x += size.x + ImGui::GetStyle().ItemSpacing.x;
    return r;
  };
  const ui::Response projects = left(Icon::Folder, "Projects", p.colors[role::Accent]);
  mark(ed, "Projects", projects.rect);
  if (projects.clicked) leave_for_projects = true;
  const ui::Response trash = left(Icon::Trash, "Move project to Trash", p.colors[role::Danger]);
  mark(ed, "Move project to Trash", trash.rect);
  if (trash.clicked && !panels.export_state.job_runs()) ed.trash_requested = true;
  top_bar(ctx, ed, panels, {{x, area.min.y}, area.max}, x, name);
}

std::string shortcut_help() {
  // What to press (from `key` to `to_key` when there is one) and what it does.
  struct Entry {
    std::uint8_t modifiers;
    std::string_view key, to_key, does;
  };
  namespace m = base::modifier;
  static constexpr Entry kEntries[] = {
      {m::None, "Space", {}, "play"},          {m::None, "S", {}, "split"},
      {m::None, "R", {}, "record voice-over"}, {m::None, "T", {}, "title"},
      {m::None, "I", {}, "image or video"},    {m::None, "M", {}, "mask"},
      {m::Alt, "\u2191\u2193", {}, "audio layer"}, {m::None, base::kDeleteKey, {}, "delete"},
      {m::Ctrl, "Z", {}, "undo"},              {m::Ctrl, "S", {}, "save"},
      {m::Ctrl | m::Shift, "E", {}, "export"}, {m::None, "[ ]", {}, "jump cuts"},
      {m::Ctrl, "1", "0", "sidebar"},          {m::Ctrl, "L", {}, "agent"},
      {m::Ctrl, "\\", {}, "toggle sidebar"},
  };
  std::string help = "Shortcuts:";
  for (const Entry& e : kEntries) {
    help += &e == kEntries ? " " : " \u00B7 ";
    help += base::shortcut_text(e.modifiers, e.key);
    if (!e.to_key.empty()) help += "\u2026" + base::shortcut_text(e.modifiers, e.to_key);
    help += " ";
    help += e.does;
  }
  return help;
}

void top_bar(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, ui::Rect area, float name_left,
             const NameInBar& name) {
  install_once_saved(ed);
  const widgets::theme::Palette p = widgets::palette();
  ui::RightToLeft row(area, ImGui::GetStyle().ItemSpacing.x);
  const ui::Response sidebar = placed_icon(ctx, row, Icon::Sidebar, 18,
                                           base::with_shortcut(ed.sidebar_open ? "Hide sidebar" : "Show sidebar",
                                                              base::modifier::Ctrl, "\\"),
                                           p.colors[role::Text]);
  mark(ed, "sidebar toggle", sidebar.rect);
  if (sidebar.clicked) ed.sidebar_open = !ed.sidebar_open;
  row.place({kGap, 1});
  const ui::Response exp = export_button(ctx, row);
  mark(ed, "export", exp.rect);
  if (exp.clicked) panels.export_state.open = true;
  row.place({kGap, 1});
  const float label = widgets::text_size(14, "Presets").x;
  row.place(widgets::dropdown_button_size(label, true));
  const ui::Response presets = widgets::dropdown_button(ctx, Icon::Sparkle, "Presets", true);
  mark(ed, "Presets", presets.rect);
  ui::popup_below(widgets::id_from("top-bar", "presets"), presets, 0, [&] { presets::presets_menu(ctx, ed.view(), panels.presets_listing, panels.preset_dialog); });
  row.place({kGap, 1});
  const ui::Response redo = placed_icon(ctx, row, Icon::Redo, 18,
                                        base::with_shortcut("Redo", base::modifier::Ctrl | base::modifier::Shift, "Z"),
                                        p.colors[role::Text]);
  mark(ed, "redo", redo.rect);
  if (redo.clicked) ed.redo();
  const ui::Response undo =
      placed_icon(ctx, row, Icon::Undo, 18, base::with_shortcut("Undo", base::modifier::Ctrl, "Z"), p.colors[role::Text]);
  mark(ed, "undo", undo.rect);
  if (undo.clicked) ed.undo();
  if (ed.updater)
    if (const auto offer = update_offer(base::snapshot(*ed.updater), panels.export_state.job_runs())) {
      row.place(widgets::sparkle_button_size(widgets::text_size(12, offer->text).x));
      const ui::Response r = widgets::sparkle_button(ctx, offer->text);
      if (r.hovered) ui::set_cursor(ui::Cursor::Hand);
      widgets::hover_text(r, offer->hover);
      mark(ed, "update", r.rect);
      if (r.clicked) {
        if (offer->page) widgets::open_external(*offer->page);
        else restart_for_update(ed);
      }
    }
  row.place({kGap, 1});
  const ui::Response help = placed_icon(ctx, row, Icon::Shortcuts, 16, shortcut_help(), p.colors[role::Text]);
  mark(ed, "shortcut help", help.rect);
  // The name is centred on the whole bar and fits before the help; the status takes only the
  // room between the two.
  const float name_right = name ? name(name_left, help.rect.min.x - kGap) : name_left;
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  ui::RightToLeft rest({{std::max(area.min.x, name_right + kGap), area.min.y}, {help.rect.min.x - spacing, area.max.y}},
                       spacing);
  if (auto text = shown_status(ed)) {
    status_line(ed, rest, *text, p.colors[role::MutedText]);
    // No input marks the moment the line goes: the frame that takes it away is asked for here
    // (the end of a write asks for its own).
    if (status_in_its_time(ed)) {
      const auto left = ed.status->at + kStatusShown - ed.clock();
      ctx.request_repaint_after(std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(left)));
    }
  }
}

}  // namespace vorelle::screen

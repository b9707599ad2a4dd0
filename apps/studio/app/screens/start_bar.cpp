/*
 * Draws the start bar and runs its background work each visible frame. start_bar builds one
 * parts::Frame that the helpers share: they place widgets from left to right through a parts::Row,
 * put a requested action into it and add the areas that need a tall window to tall_spots. The
 * window height is worked out after the widgets, from those areas, the hint and the panel, so the
 * order of the calls matters. State that outlasts a frame lives in Home.
 */
#include "app/screens/start_bar.h"

#include "app/base/path_names.h"
#include "app/base/widgets.h"
#include "app/screens/recorder/device_menus.h"
#include "app/screens/screen_window.h"
#include "app/screens/settings_popover.h"
#include "app/screens/start_bar_parts.h"
#include "app/screens/start_bar_rules.h"
#include "app/screens/start_popup.h"
#include "ui/window_scope.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/icon.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>

namespace vorelle::screens {
namespace fs = std::filesystem;
namespace role = widgets::theme::role;
using recorder::SourceKind;
using widgets::Icon;

namespace {

// An empty kind marks a tile that starts no recording and cannot stay selected.
struct TileRow {
  std::string_view label;
  std::optional<SourceKind> kind;
  Icon icon;
  std::string_view hover;
};
constexpr std::array<TileRow, 4> kTiles{{
    {"Display", SourceKind::Display, Icon::Display, {}},
    {"Window", SourceKind::Window, Icon::Window, {}},
    {"Area", SourceKind::Area, Icon::Area, {}},
    {"Device", std::nullopt, Icon::Phone, "Record an iPhone or iPad connected by cable"},
}};

constexpr std::string_view kDeviceHint =
    "Connect an iPhone or iPad with a cable, unlock it and tap Trust, then click Device again";

// Places an invisible widget at a fixed screen position and returns its response; the caller
// paints it. The name is part of the id, so it has to be unique within the bar.
ui::Response sensed(ui::Context& ctx, ui::Vec2 at, ui::Vec2 size, std::string_view name) {
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
  return widgets::allocate(ctx, size, widgets::id_from("start-bar", name));
}

// Takes one step of the slow work per frame. While discovery or the thumbnails report true,
// another frame is requested after 30 or 50 milliseconds, so they advance without any input.
void background_work(parts::Frame& f) {
  screens::Home& home = f.home;
  if (recorder::receive_discovery(home.discovery_target())) f.ctx.request_repaint_after(std::chrono::milliseconds(30));
  // Runs once, after the first receive_discovery, so device names that call has already delivered
  // are included.
  if (!home.glyphs_warm) {
    warm_glyphs(home, f.in.recent);
    home.glyphs_warm = true;
  }
  if (screens::thumbnails_step(home.thumbnails, f.in.recent, f.in.textures, f.in.previews))
    f.ctx.request_repaint_after(std::chrono::milliseconds(50));
}

void quit_button(parts::Frame& f, parts::Row& row) {
  const ui::Response r = sensed(f.ctx, row.place({30, 30}), {30, 30}, "quit");
  if (r.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& pt = widgets::painter();
  const ui::Vec2 c = r.rect.center();
  pt.fill_circle(c, 13, p.colors[role::InverseHoverBg]);
  widgets::paint_icon(pt, {{c.x - 5.5f, c.y - 5.5f}, {c.x + 5.5f, c.y + 5.5f}}, Icon::Close, p.colors[role::InverseHover]);
  if (r.clicked) f.action = screens::action::Quit{};
}

void divider(parts::Row& row) { base::bar_divider(row.place({1, 40})); }

void source_tiles(parts::Frame& f, parts::Row& row) {
  screens::Home& home = f.home;
  for (const TileRow& t : kTiles) {
    // The first test matters before any source is chosen: home.source_kind is then empty too, and
    // two empty optionals compare equal, which would light the Device tile.
    const bool selected = t.kind && home.source_kind == t.kind;
    const ui::Response r = base::mode_tile(f.ctx, row.place({66, 46}), std::uint8_t(t.icon), t.label, selected);
    if (r.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    widgets::hover_text(r, t.hover);
    if (!r.clicked) continue;
    // The Device tile shows the connection hint, and a further click restarts the hint's time.
    // Discovery is started only when none is held in home.discovery.
    if (!t.kind) {
      home.hint = std::string(kDeviceHint);
      home.hint_shown_at = f.now;
      if (!home.discovery) recorder::start_discovery(home.discovery_target(), f.in.desktop, f.in.discover);
      continue;
    }
    // The choice is stored before the request is built, so build_request sees Home with the new
    // source. The tile itself lights up on the next frame.
    home.source_kind = t.kind;
    recorder::RecordingRequest request = screens::build_request(home, *t.kind);
    switch (*t.kind) {
      case SourceKind::Display: f.action = screens::action::StartRecording{std::move(request)}; break;
      case SourceKind::Window: f.action = screens::action::SelectWindow{std::move(request)}; break;
      case SourceKind::Area: f.action = screens::action::SelectArea{std::move(request)}; break;
    }
  }
}

// True for the states that concern a particular newer version, including a failed install. Up to
// date and a failed check show no dot.
bool shows_update_dot(const base::State& s) {
  return std::holds_alternative<base::state::Available>(s) || std::holds_alternative<base::state::Downloading>(s) ||
         std::holds_alternative<base::state::Ready>(s) || std::holds_alternative<base::state::Failed>(s);
}

// Draws the last widget of the bar and the popover anchored to it. Its right edge also determines
// how wide the bar has to be.
void settings_button(parts::Frame& f, parts::Row& row) {
  const ui::Vec2 size = widgets::dropdown_button_size(0, true);
  ImGui::SetCursorScreenPos(ImVec2(row.x, row.centre_y - size.y / 2));
  const ui::Response r = widgets::dropdown_button(f.ctx, Icon::Settings, "", true);
  // The button was placed by hand instead of through row.place, so the row is moved on here, with
  // a gap of 10.
  row.x = r.rect.max.x + 10;
  if (r.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  const widgets::theme::Palette p = widgets::palette();
  if (shows_update_dot(f.in.update_state))
    widgets::painter().fill_circle({r.rect.min.x + 20, r.rect.min.y + 7}, 3, p.colors[role::AccentHover]);
  // The button counts as a tall spot even while its popover is closed, so hovering it already
  // affects the window height.
  f.tall_spots.push_back(r.rect);
  // The bar was laid out from home.bar_width earlier in this frame, so a change to the width needs
  // another frame to show.
  if (keep_bar_width(f.home, r.rect.max.x)) f.ctx.request_repaint();
  const auto shown = anchored_popup(f.ctx, "settings-popover", r, above_bar(f.home.bar_rect, r.rect.max.x), {1, 1}, [&] {
    // Named so that it lives until the lambda ends; a temporary would be destroyed before the
    // popover is drawn.
    const recorder::MenuLook look(p.colors[role::AccentHover], p.colors[role::Inverse]);
    // The action is passed by reference, so a choice made in the popover lands in this frame's
    // result.
    screens::settings_popover(f.ctx, {f.home, f.in.prefs, f.in.update_state, f.in.updater, f.in.server, f.action});
  });
  if (shown) f.tall_spots.push_back(*shown);
}

void hint_line(parts::Frame& f) {
  screens::Home& home = f.home;
  if (!home.hint) return;
  const ui::Rect r = hint_line_rect(home.bar_rect, *home.hint);
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& pt = widgets::painter();
  pt.fill_rect(r, kHintRadius, p.colors[role::OverlayFill]);
  const ui::Vec2 ts = pt.measure_text(13, *home.hint);
  const ui::Vec2 c = r.center();
  pt.text({c.x - ts.x / 2, c.y - ts.y / 2}, 13, p.colors[role::MutedText], *home.hint);
  // The time left is rounded up: with 0.4 ms to go the repaint waits 1 ms, where truncation would
  // wake at once with the hint still alive. The lower limit of 0 rules out a negative delay.
  const auto left = home.hint_shown_at + kHintLife - f.now;
  f.ctx.request_repaint_after(std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(left)));
}

bool pointer_on(const std::vector<ui::Rect>& spots) {
  // ImGui marks a missing mouse with an invalid position, which must not be tested against the
  // rectangles.
  if (!ImGui::IsMousePosValid()) return false;
  const ImVec2 m = ImGui::GetIO().MousePos;
  for (const ui::Rect& r : spots)
    if (r.contains({m.x, m.y})) return true;
  return false;
}

}  // namespace

std::optional<screens::StartAction> start_bar(ui::Context& ctx, screens::Home& home, StartBarInputs in) {
  // The time is read once, so the hint's start, expiry and repaint delay within a frame all use
  // the same moment.
  parts::Frame f{ctx, home, in, std::nullopt, home.now(), {}, false};
  // Kept for comparison at the end of the frame, because the calls below can close the panel.
  const bool was_open = home.panel_open;
  screens::cover_window();
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  {
    const ui::WindowScope window("##start", screens::kFullWindow);
    if (window.visible) {
      background_work(f);
      const ImGuiViewport* vp = ImGui::GetMainViewport();
      const ui::Rect root{{vp->Pos.x, vp->Pos.y}, {vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y}};
      // Uses the width known from earlier frames; settings_button reports the real right edge only
      // later in this one.
      home.bar_rect = bar_span(root, home.bar_width);
      {
        const widgets::theme::Palette p = widgets::palette();
        ui::Painter& pt = widgets::painter();
        pt.fill_rect(home.bar_rect, 10, p.colors[role::OverlayFill]);
        pt.stroke_rect(home.bar_rect, 10, p.colors[role::OverlayStroke], 1);
      }
      parts::Row row{home.bar_rect.min.x + 14, home.bar_rect.center().y};
      quit_button(f, row);
      divider(row);
      source_tiles(f, row);
      divider(row);
      parts::device_chips(f, row);
      divider(row);
      parts::panel_toggle(f, row);
      settings_button(f, row);
      // Checked after the toggle has been drawn, so a change it makes to panel_open counts in the
      // same frame.
      if (home.panel_open) parts::recent_panel(f);
      const bool closing = parts::panel_closing(f);
      // Dropped before the height is computed, so an expired hint neither takes up space nor is
      // drawn again.
      if (home.hint && !hint_alive(f.now, home.hint_shown_at)) home.hint.reset();
      float menu_reach = 0;
      // Finds the height needed to reach the highest tall spot from the window's bottom, plus 8.
      // With the bottom at 700 and a popover starting at 400 that is 308; without spots it stays
      // 0.
      for (const ui::Rect& s : f.tall_spots) menu_reach = std::max(menu_reach, root.max.y - s.min.y + 8);
      // The previous height goes in along with the pointer, popup and mouse button state, so the
      // result can depend on whether an interaction is under way. A closing panel still counts as
      // open here.
      home.window_height = next_window_height(
          home.window_height, {home.hint.has_value(), home.panel_open || closing,
                               any_popup_open() || pointer_on(f.tall_spots), ImGui::IsAnyMouseDown(), menu_reach});
      hint_line(f);
      parts::panel_close_rules(f);
      // Closing the panel also discards the hint. This frame has already drawn it, so it
      // disappears on the next one.
      if (was_open && !home.panel_open) home.hint.reset();
      screens::background_drag(ctx, in.dragging);
    }
  }
  ImGui::PopStyleVar();
  // Returning a member does not move it implicitly, so the move avoids copying the request's
  // strings and paths.
  return std::move(f.action);
}

// Measures the texts the bar is likely to show, at the sizes it uses, and drops the results: the
// measuring is the purpose, so that glyphs are looked up before they are first drawn. Device names
// that arrive after this call are not covered.
void warm_glyphs(const screens::Home& home, const std::vector<fs::path>& recent) {
  // The count is written out: too small a number does not compile, while too large a one silently
  // adds empty strings. The entry with the digits stands for all the age labels, since only the
  // characters matter.
  static constexpr std::array<std::string_view, 26> kFixed = {
      "Don't record camera", "Don't record microphone", "Don't record system audio",
      "Record system audio from all apps", "Recording countdown", "None", "3 seconds", "5 seconds", "10 seconds",
      "Appearance", "Match system", "Light", "Dark", "Osaka Jade", "Quit Vorelle", "RECENT PROJECTS", "TEMPLATES",
      "Templates", "Recent", "Open", "New", "No projects yet. Record something or open a project.",
      "Loading\u2026", "No preview", "0123456789 min h d ago", "Move to Trash"};
  static constexpr std::array<std::string_view, 9> kTemplates = {
      "Feature short", "How-to in steps", "Announcement", "Top three", "Quick tip",
      "Did you know", "Before and after", "Testimonial", "Sale"};
  std::vector<std::string> texts(kFixed.begin(), kFixed.end());
  for (const auto& c : home.sources.cameras) texts.push_back(c.name);
  for (const auto& m : home.sources.microphones) texts.push_back(m.name);
  // A path that ends in a separator has no file name and adds nothing.
  for (const fs::path& p : recent)
    if (p.has_filename()) texts.push_back(base::file_stem(p));
  // The two texts are joined without a space because the result is only measured, not shown.
  for (std::string_view t : kTemplates) texts.push_back(std::string(t) + "No recording needed");
  // The body, button and small styles share the body font here; then 11, 12 and 13 points.
  const float body = ImGui::GetFontSize();
  for (const float size : {body, body, body, 11.0f, 12.0f, 13.0f})
    for (const std::string& t : texts) (void)widgets::text_size(size, t);
}

}  // namespace vorelle::screens

/*
 * Builds the settings popover and maps the updater's state to the row it shows. The countdown is
 * written straight into the start screen's state; the appearance, update-check and quit choices go
 * into `in.action`, which holds one value, so a later click in the same frame would replace an
 * earlier one. Opening the release page and restarting into an update are carried out here. The
 * preferences are read-only, so a tick moves only after they have been changed elsewhere.
 */
#include "app/screens/settings_popover.h"

#include "app/base/widgets.h"
#include "app/screens/agent_hosts.h"
#include "vl_core/overloaded.h"
#include "widgets/area.h"
#include "widgets/check_rows.h"
#include "widgets/system_open.h"

#include <imgui.h>

namespace vorelle::screens {
namespace role = widgets::theme::role;
using Kind = UpdateRow::Kind;
using Click = UpdateRow::Click;

namespace {
UpdateRow note(std::string text) {
  UpdateRow r;
  r.kind = Kind::Note;
  r.text = std::move(text);
  return r;
}
// The url stays empty for a row whose click opens no page, such as the restart row.
UpdateRow row(std::string text, std::string hover, Click click, std::string url = {}) {
  UpdateRow r;
  r.kind = Kind::Row;
  r.text = std::move(text);
  r.hover = std::move(hover);
  r.click = click;
  r.url = std::move(url);
  return r;
}
}  // namespace

// A pure mapping from state to row, with no drawing and no side effects. The visit has to cover
// each alternative of base::State, so a new state needs its own lambda here before this compiles.
UpdateRow update_row(const base::State& state) {
  namespace st = base::state;
  return std::visit(
      vl::Overloaded{
          [](const st::Idle&) { return UpdateRow{}; },
          [](const st::Checking&) {
            UpdateRow r = note("Checking\u2026");
            // Hides the manual check row while a check is running, so a second one cannot be
            // started from here.
            r.offer_check = false;
            return r;
          },
          [](const st::Available& a) {
            return row("Update to v" + a.version + "\u2026", "Open the release page to download it", Click::OpenPage,
                       a.page_url);
          },
          [](const st::Downloading& d) {
            std::string percent;
            // A total of 0 means there is nothing to divide by, so the percentage is left out.
            // Otherwise integer division rounds down: 50 of 199 bytes shows 25%.
            if (d.total != 0) percent = " " + std::to_string(d.downloaded * 100 / d.total) + "%";
            return note("Downloading v" + d.version + "\u2026" + percent);
          },
          [](const st::Ready& r) {
            return row("Restart to update to v" + r.version, "Quit, install the new version and open it again",
                       Click::InstallAndRestart);
          },
          [](const st::Failed& f) {
            // A failed install falls back to the release page, with the failure message in the
            // hover text.
            return row("Update to v" + f.version + "\u2026",
                       "The update could not be installed (" + f.message + "). Open the release page to download it",
                       Click::OpenPage, f.page_url);
          },
          [](const st::UpToDate&) { return note("Vorelle is up to date"); },
          [](const st::CheckFailed&) { return note("Could not reach the download site"); },
      },
      state);
}

// Draws the options as adjoining segments on one line. The item spacing is narrowed to 4 for the
// gaps between them and restored at the end.
void countdown_choice(ui::Context& ctx, std::uint64_t& countdown_ms) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, ImGui::GetStyle().ItemSpacing.y));
  // Gives the first SameLine an item to follow, so the loop needs no special case; with the
  // spacing, the first segment starts 10 points in.
  ImGui::Dummy(ImVec2(6, 24));
  for (const CountdownOption& o : kCountdownOptions) {
    ImGui::SameLine();
    const widgets::theme::Palette p = widgets::palette();
    ui::Painter& pt = widgets::painter();
    const ui::Vec2 ts = pt.measure_text(13, o.label);
    // Each segment is its text width plus 20, so a label 16 wide takes 36. The id comes from the
    // label, so two options must not share one.
    const ui::Response r = widgets::allocate(ctx, {ts.x + 20, 24}, widgets::id_from("countdown", o.label));
    if (r.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const bool selected = o.ms == countdown_ms;
    // A fill of 0 means that nothing is painted behind the segment.
    if (const std::uint32_t fill = base::tile_fill(p.dark != 0, selected, r.hovered))
      pt.fill_rect(r.rect, 2, ui::from_packed(fill));
    if (selected) pt.stroke_rect(r.rect, 2, p.colors[role::AccentHover], 1, ui::StrokeAt::Inside);
    const ui::Vec2 c = r.rect.center();
    pt.text({c.x - ts.x / 2, c.y - ts.y / 2}, 13, p.colors[role::Inverse], o.label);
    // The highlight was decided before this line, so a newly clicked option lights up on the next
    // frame.
    if (r.clicked) countdown_ms = o.ms;
  }
  ImGui::PopStyleVar();
}

namespace {
bool clicked_row(ui::Context& ctx, bool selected, std::string_view label, std::string_view hover = {}) {
  const ui::Response r = widgets::check_row(ctx, selected, label);
  widgets::hover_text(r, hover);
  return r.clicked;
}
}  // namespace

void settings_popover(ui::Context& ctx, PopoverInputs in) {
  base::section_header("Recording countdown", true);
  countdown_choice(ctx, in.home.countdown_ms);
  base::section_header("Appearance", false);
  for (const AppearanceRow& row : kAppearanceRows)
    if (clicked_row(ctx, row.value == in.prefs.appearance, row.label)) in.action = screens::action::SetAppearance{row.value};
  // The row's response is dropped: it is always ticked and a click on it does nothing.
  base::section_header("Auto zoom", false);
  (void)widgets::check_row(ctx, true, "Zooms follow typing");
  // Home's fields are handed over individually, so the agents section works on the start screen's
  // own hint and discovery state.
  if (in.server) {
    base::section_header("AI agents", false);
    screens::agent_hosts_section(ctx, *in.server,
                                {in.home.claude_code_rx, in.home.claude_code_state, in.home.hint,
                                 in.home.hint_shown_at, in.home.now()});
  }
  base::section_header("Updates \u00B7 v" + base::running_version(), false);
  const UpdateRow u = update_row(in.update_state);
  if (u.kind == Kind::Note) base::status_note(u.text);
  // The row is drawn only for Kind::Row, since the short-circuit skips clicked_row otherwise.
  // Without an updater a click on the restart row has no effect.
  if (u.kind == Kind::Row && clicked_row(ctx, false, u.text, u.hover)) {
    if (u.click == Click::OpenPage) widgets::open_external(u.url);
    if (u.click == Click::InstallAndRestart && in.updater) base::install_and_restart(*in.updater);
  }
  // Tested apart from the row above, so a state can show both its own row and the manual check.
  if (u.offer_check && clicked_row(ctx, false, "Check for updates now")) in.action = screens::action::CheckForUpdates{};
  if (clicked_row(ctx, in.prefs.check_updates, "Check automatically", kCheckAutomaticallyHover))
    in.action = screens::action::SetCheckUpdates{!in.prefs.check_updates};
  base::separator();
  if (clicked_row(ctx, false, "Quit Vorelle")) in.action = screens::action::Quit{};
}

}  // namespace vorelle::screens

// The editor screen's frame, in a fixed order: the disk check, the automatic save, the playback
// clock, the shortcuts, the four panels, the export window and the presets dialog. Nothing here
// waits; every timer becomes a repaint request, and only while something is under way: an editor
// left alone asks for no frame.
#include "app/editor/editor.h"
#include "app/editor/panels/presets/preset_dialog.h"
#include "app/editor/screen/agent_panel.h"
#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/keys.h"
#include "app/editor/screen/screen.h"
#include "app/jobs/export_run.h"
#include "app/jobs/export_window.h"
#include "ui/modal.h"
#include "ui/panels.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace vorelle::screen {
namespace {

using std::chrono::milliseconds;
constexpr auto kSaveDelay = milliseconds(1500);
constexpr auto kSaveRetry = milliseconds(100);

bool any_button_held() {
  const ImGuiIO& io = ImGui::GetIO();
  return std::any_of(std::begin(io.MouseDown), std::begin(io.MouseDown) + 5, [](bool b) { return b; });
}

// A save that failed on its write is tried again a second after the failure; one that found
// the folder gone, every 100 ms: that costs no write. The write itself is the disk writer's:
// the frame hands it over and goes on.
void automatic_save(ui::Context& ctx, editor::Editor& ed) {
  if (!ed.dirty || !ed.last_edit_at) return;
  const auto now = ed.clock();
  if (ed.save_retry_at && now < *ed.save_retry_at) {
    ctx.request_repaint_after(std::chrono::ceil<milliseconds>(*ed.save_retry_at - now));
    return;
  }
  ed.save_retry_at.reset();
  const auto since = now - *ed.last_edit_at;
  if (since >= kSaveDelay && !any_button_held() &&
      ed.save_automatically() != editor::Editor::AutomaticSave::FolderGone)
    return;
  const auto missing = std::chrono::duration_cast<milliseconds>(kSaveDelay - since);
  ctx.request_repaint_after(std::max(missing, kSaveRetry));
}

void stop_engine(editor::Editor& ed) {
  const auto shared = ed.playback.shared();
  std::lock_guard lock(shared->mutex);
  shared->playing = false;
}

// While playing, the playhead is the sound heard in the middle of this frame's time on screen,
// as the last frames took from here to their swap and from one to the next: drawn at the sound
// heard now, the picture came that much after its sound (45-50 ms on a loaded machine).
void playback_clock(ui::Context& ctx, editor::Editor& ed) {
  if (!ed.playing) return;
  ed.show_delay.shown(ctx.shown_at);
  ed.show_delay.chosen(std::chrono::steady_clock::now());
  const editor::Instant now = ed.clock();
  if (const auto heard = ed.playback.playhead(now, ed.show_delay.lead())) {
    ed.playhead = heard->ms;
    if (!heard->playing) ed.playing = false;  // the callback reached the end
  } else {
    // Nothing is heard: the playhead moves with the clock.
    if (ed.play_clock) ed.playhead += std::chrono::duration<double, std::milli>(now - *ed.play_clock).count();
    ed.play_clock = now;
  }
  const double end = ed.timeline_end();
  if (ed.playhead >= end) {
    ed.playhead = end;
    ed.playing = false;
    stop_engine(ed);
  }
  ctx.request_repaint();
}

void draw_panels(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, bool& leave_for_projects) {
  const widgets::theme::Palette p = widgets::theme::ACTIVE_PALETTE.read();
  const ui::Rgba bg = p.colors[widgets::theme::role::WindowBg];
  ui::PanelLayout layout(ctx);
  const ui::Rect top = layout.side({"##editor-top", ui::Edge::Top, 56, 56, false, {bg, 16, 16, 0, 0}}, nullptr,
              [&](ui::Rect r) { title_bar(ctx, ed, panels, leave_for_projects, r); });
  mark(ed, "panel top", top);
  bool sidebar = ed.sidebar_open;
  const ui::Rect side = layout.side({"##editor-sidebar", ui::Edge::Right, 430, 360, true, {bg, 0, 12, 8, 12}},
              &sidebar, [&](ui::Rect r) {
                screen::agent_panel(ctx, ed.view(), panels.agent, r);
              });
  ed.sidebar_open = sidebar;
  mark(ed, "panel sidebar", side);
  const float bottom = std::max(layout.remaining().height() / 4, 200.0f);
  const ui::Rect main = layout.side({"##editor-main", ui::Edge::Bottom, bottom, 200, true, {bg, 12, 12, 4, 10}, true}, nullptr,
              [&](ui::Rect r) { main_area(ctx, ed, panels, r); });
  mark(ed, "panel main", main);
  const ui::Rect centre = layout.central("##editor-preview", {p.colors[widgets::theme::role::Panel], 8, 8, 6, 6},
                 [&](ui::Rect r) { preview_panel(ctx, ed, panels, r); });
  mark(ed, "panel preview", centre);
}

void export_step(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels) {
  jobs::Export& ex = panels.export_state;
  if (ex.project_id != ed.project().id) ex.project_id = ed.project().id;
  ex.poll(ctx);
  jobs::start_when_shown(ctx, ex, ed.view());
  if (!ex.on_screen()) return;
  const bool busy_or_finished = ex.busy() || ex.result.has_value();
  ed.playing = false;
  stop_engine(ed);
  const widgets::theme::Palette p = widgets::theme::ACTIVE_PALETTE.read();
  ui::Modal modal(ctx, "##export-window", {p.colors[widgets::theme::role::WindowBg], p.colors[widgets::theme::role::Border]});
  if (modal.visible()) {
    ImGui::Dummy(ImVec2(jobs::kContentWidth, 1));
    mark(ed, "export window", modal.content());
    std::optional<jobs::PreviewPicture> picture;
    if (ed.preview_texture)
      picture = jobs::PreviewPicture{*ed.preview_texture,
                                          static_cast<float>(ed.preview_width) /
                                              static_cast<float>(std::max<std::uint32_t>(ed.preview_height, 1))};
    jobs::export_window(ctx, modal.content(), busy_or_finished, ed.view(), ex, picture);
  }
  // The backdrop closes only the settings: a running export or its result stays on screen.
  // Escape has the record's own rules.
  if (modal.escaped()) ex.escape();
  else if (modal.should_close() && !busy_or_finished) ex.open = false;
}

}  // namespace

void watch(ui::Context& ctx, const editor::Editor& ed) {
  if (const auto due = ed.disk_change_due()) ctx.request_repaint_after(std::chrono::ceil<milliseconds>(*due));
}

bool update(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels) {
  bool leave_for_projects = false;
  ed.controls.clear();
  ed.repaint = ctx.repaint_signal();
  // 1. Disk check, at most once a second; between frames the watch asks for the frame that
  // finds a change, so the check itself asks for none.
  ed.check_disk();
  // 2. Automatic save, and what came of the save in flight.
  automatic_save(ctx, ed);
  if (const auto due = ed.save_step()) ctx.request_repaint_after(std::chrono::ceil<milliseconds>(*due));
  // 3. Sources still decoding.
  if (ed.playback.decoders_running() != 0) ctx.request_repaint_after(milliseconds(100));
  // 4. Playback clock; 5. a take ends with the playback.
  playback_clock(ctx, ed);
  // A take also ends once it holds the longest take a WAV file can describe.
  if (panels.voice_over_take && (!ed.playing || panels.voice_over_take->full())) stop_voice_over_take(ed, panels);
  ended_takes_step(ed, panels);
  // 6. Shortcuts, as far as a text field holding the keyboard leaves them (behind a dialog no
  // key reaches them).
  editor_keys(ctx, ed, panels, key_reach(ctx, ed, panels));
  // 7. The agent's turn; 8. the voice jobs.
  agent_step(ctx, ed, panels);
  transcription_step(ctx, ed, panels);
  narration_step(ctx, ed, panels);
  enhance_step(ctx, ed, panels);
  my_voice_steps(ctx, ed, panels);
  // 9. The panels.
  draw_panels(ctx, ed, panels, leave_for_projects);
  // 10. Export; 11. the presets dialog.
  export_step(ctx, ed, panels);
  if (presets::preset_dialog_shell(ctx, ed.view(), panels.preset_dialog)) ed.quit_requested = true;
  return leave_for_projects;
}

}  // namespace vorelle::screen

#pragma once
// The editor screen: the editor with the panels' states beside it, and its parts, each drawn once
// per frame by the per-frame update: the title bar with the top bar, the main area with the
// transport row, the preview panel with its crop row, view controls, handles and tool bar.

#include "app/editor/editor.h"
#include "app/editor/transport_time.h"
#include "app/editor/screen/editor_panels.h"
#include "app/base/update.h"
#include "ui/context.h"
#include "ui/interact.h"
#include "ui/right_to_left.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorelle::screen {

// The editor screen's frame; true when the user asks to go back to the start screen.
bool update(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels);
// Between frames: asks for the frame that reloads the project when project.json changed on disk.
void watch(ui::Context& ctx, const editor::Editor& ed);

// ---- the jobs' results, once per frame ----
void agent_step(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels);
void transcription_step(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels);
void narration_step(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels);
void enhance_step(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels);
void my_voice_steps(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels);

// ---- voice-over takes ----
// Starts a take at the playhead with the timeline playing silently, or sets an error status.
void start_voice_over_take(editor::Editor& ed, EditorPanels& panels);
// Ends the running take (nothing when none runs): the recorder is idle at once, and the take is
// finished off the interface thread.
void stop_voice_over_take(editor::Editor& ed, EditorPanels& panels);
// Adds each finished take to the project, one step each; with `wait`, waits for those still
// finishing first (before the editor is left).
void ended_takes_step(editor::Editor& ed, EditorPanels& panels, bool wait = false);
// The floating recorder panel over the preview `host`.
void voice_over_recorder(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, ui::Rect host);
// Play or pause; while a take records and plays, the take ends instead.
void toggle_playback(editor::Editor& ed, EditorPanels& panels);
// The editor's tool; the voice-over tool ends a running take first.
void apply_tool(editor::Editor& ed, EditorPanels& panels, editor::ToolKind tool);

// ---- title bar and top bar ----
void title_bar(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, bool& leave_for_projects, ui::Rect area);
// The commit of a rename in place (the buffer taken out).
void rename_project(editor::Editor& ed);
// The project's name painted in the middle of the title bar, within `left` and `right` (the
// buttons on either side); returns the right edge of what it drew.
using NameInBar = std::function<float(float left, float right)>;
// The row's buttons and the top bar, with the name between them; the status line stays right of
// the name.
void title_bar_actions(ui::Context& ctx, bool& leave_for_projects, editor::Editor& ed, EditorPanels& panels, ui::Rect area,
                       const NameInBar& name);
// The top bar's buttons from the right edge of `area`, then the name given the room left of the
// shortcut help (from `name_left`), then the status line between the two.
void top_bar(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, ui::Rect area, float name_left,
             const NameInBar& name);
// The hover text of the shortcut help: "Shortcuts: Space play · S split · …".
std::string shortcut_help();
// The top bar's update button: a downloaded release offers a restart (not while an export job
// runs), a newer release without a usable installer or with a failed download its page; any
// other state nothing.
struct UpdateOffer {
  std::string text, hover;
  std::optional<std::string> page;  // none: the restart
  friend bool operator==(const UpdateOffer&, const UpdateOffer&) = default;
};
std::optional<UpdateOffer> update_offer(const base::State& state, bool export_job_runs);
// The status text the top bar shows now: the message within 4 s of being set (or set "later"
// than now), else none.
std::optional<std::string> shown_status(const editor::Editor& ed);

// ---- main area ----
void main_area(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, ui::Rect area);
// The playhead to `t` within the timeline; the engine restarts its clock there.
void seek(editor::Editor& ed, double t);
bool deletion_available(const editor::Editor& ed);

// ---- preview panel ----
void preview_panel(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, ui::Rect region);
// The image's size in an area, for an aspect and the preview scale.
ui::Vec2 preview_image_size(ui::Vec2 area, double aspect, float scale);
// The size a stale preview renders at (crop mode: the source frame's aspect at the playhead).
std::pair<std::uint32_t, std::uint32_t> preview_render_size(const editor::Editor& ed);
// The zoom factor the badge shows, from the session's last frame.
double preview_zoom(const editor::Editor& ed);
// Renders the frame at the playhead when the preview is stale and its pictures are in; asks the
// worker for them otherwise.
void refresh_preview(ui::Context& ctx, editor::Editor& ed);

// ---- crop row and view controls ----
void crop_row(ui::Context& ctx, editor::Editor& ed, ui::Rect strip);
void start_crop_mode(editor::Editor& ed);
void cancel_crop_mode(editor::Editor& ed);
// The first word of the output format's name (Auto, Wide, …, or the ratio).
std::string format_label(const std::optional<double>& aspect);
void view_controls(ui::Context& ctx, editor::Editor& ed, ui::RightToLeft& row);
void preview_quality_menu(ui::Context& ctx, editor::Editor& ed);
void output_format_menu(ui::Context& ctx, const std::optional<double>& current, editor::Editor& ed);
struct OutputFormat {
  std::string_view label;
  std::optional<double> ratio;
};
inline constexpr std::array<OutputFormat, 7> kOutputFormats{{
    {"Auto", std::nullopt}, {"Wide 16:9", 16.0 / 9.0}, {"Square 1:1", 1.0}, {"Classic 4:3", 4.0 / 3.0},
    {"Vertical 9:16", 9.0 / 16.0}, {"Tall 3:4", 3.0 / 4.0}, {"Portrait 4:5", 4.0 / 5.0},
}};
void choose_output_format(editor::Editor& ed, const OutputFormat& format);
// The size steps of the preview.
float preview_scale_up(float s);
float preview_scale_down(float s);
void set_preview_quality(editor::Editor& ed, bool performance);

// ---- tool bar ----
void tool_bar(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, ui::Rect available);
// How many 48 px slots a height holds (0: no bar).
int tool_slots(float available_height);
// The one-time growth of a short window: the inner height and the top edge asked for, if any.
struct Growth {
  float height, top;
};
std::optional<Growth> tool_bar_growth(float inner_height, float available_height, float monitor_height);

// ---- handles on the preview ----
// The hit test of a point against a rectangle on screen (10 px tolerance).
std::optional<editor::EdgeGrab> hit_edge(ui::Vec2 p, ui::Rect r);
void preview_handles(ui::Context& ctx, editor::Editor& ed, ui::Rect image);

// Records where a control was drawn this frame (`Editor::controls`), for tests and the shell.
inline void mark(editor::Editor& ed, const std::string& name, ui::Rect r) { ed.controls[name] = r; }

}  // namespace vorelle::screen

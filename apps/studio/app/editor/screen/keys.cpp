#include "app/editor/screen/keys.h"
#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/screen.h"

#include "app/editor/panels/timeline/timeline.h"
#include "ui/input.h"
#include "vl_engine/audio_lanes.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vorelle::editor {
namespace {

namespace k = ui::key;
constexpr int kB = 66, kE = 69, kI = 73, kL = 76, kM = 77, kQ = 81, kR = 82, kS = 83, kT = 84;
constexpr int kMinus = 45, kEquals = 61, kOpenBracket = 91, kBackslash = 92, kCloseBracket = 93, kDigit0 = 48;

// The digits and their sections; Cmd+6 has none. The later entry wins.
struct DigitSection {
  int digit;
  SidebarSection section;
};
constexpr std::array<DigitSection, 9> kDigitSections{{
    {1, SidebarSection::Agent}, {2, SidebarSection::General}, {3, SidebarSection::Cursor},
    {4, SidebarSection::CameraLayout}, {5, SidebarSection::CameraStyle}, {7, SidebarSection::Captions},
    {8, SidebarSection::Audio}, {9, SidebarSection::Narration}, {0, SidebarSection::KeyboardShortcuts},
}};

// The audio item of the selection that Alt+arrows move between layers.
std::optional<vl_engine::lanes::LaneKey> selected_lane_item(const Editor& ed) {
  using vl_engine::lanes::LaneKind;
  const Selection& selection = ed.document.selection;
  if (auto id = selection.audio_clip()) return vl_engine::lanes::LaneKey{LaneKind::Clip, *id};
  if (auto id = selection.voice_over()) return vl_engine::lanes::LaneKey{LaneKind::VoiceOver, *id};
  if (auto id = selection.music()) return vl_engine::lanes::LaneKey{LaneKind::Music, *id};
  return std::nullopt;
}

}  // namespace

void editor_keys(ui::Context& ctx, Editor& ed, EditorPanels& panels) {
  // Each key counts with the modifiers it was pressed with: a chord is often let go within the
  // frame that reads it, Shift and Ctrl before the key.
  auto cmd = [&](int code) {
    const ui::ev::Modifiers m = ctx.key_modifiers(code);
    return m.ctrl || m.super;
  };
  auto shift = [&](int code) { return ctx.key_modifiers(code).shift; };
  auto alt = [&](int code) { return ctx.key_modifiers(code).alt; };
  // A plain key matches with Shift or Alt held, never with Cmd; a Cmd pattern needs Cmd.
  auto plain = [&](int code) { return !cmd(code) && ctx.consume_key(code); };
  auto with_cmd = [&](int code) { return cmd(code) && ctx.consume_key(code); };

  if (panels.voice_over_take) {
    // Both keys are taken this frame, whichever was pressed.
    const bool space = plain(k::Space);
    const bool escape = ctx.consume_key(k::Escape);
    if (space || escape) stop_voice_over_take(ed, panels);
    return;
  }
  if (ed.voice_over_panel_open && ctx.consume_key(k::Escape)) ed.voice_over_panel_open = false;

  const double end = ed.timeline_end();
  auto move_playhead = [&](double to) { ed.playhead = std::clamp(to, 0.0, std::max(end, 0.0)); };
  // Shift and Cmd patterns are tried before the bare arrow, so Shift+← is never taken as ←.
  if (ctx.consume_key(k::Left))
    move_playhead(cmd(k::Left) ? 0 : ed.playhead - (shift(k::Left) ? 1000 : kFrameStepMs));
  if (ctx.consume_key(k::Right))
    move_playhead(cmd(k::Right) ? end : ed.playhead + (shift(k::Right) ? 1000 : kFrameStepMs));
  if (plain(k::Home)) ed.playhead = 0;
  if (plain(k::End)) ed.playhead = std::max(end, 0.0);
  if (with_cmd(kEquals)) panels.main_area.px_per_s = std::min(panels.main_area.px_per_s * 1.25f, 400.0f);
  if (with_cmd(kMinus)) panels.main_area.px_per_s = std::max(panels.main_area.px_per_s / 1.25f, 5.0f);

  const bool space = plain(k::Space);
  const bool record = plain(kR);
  // M wins over I, I over T; every pressed one is consumed.
  const bool m = plain(kM), i = plain(kI), t = plain(kT);
  const ToolKind tool = m   ? ToolKind::BlurMask
                        : i ? ToolKind::ImageOrVideo
                        : t ? ToolKind::TitleOverVideo
                            : ToolKind::None;
  // Every key of an action is taken this frame, so none is left for the next widget.
  const bool split_s = plain(kS), split_c = plain(67 /* C */), split_b = with_cmd(kB);
  const bool split = split_s || split_c || split_b;
  const bool remove_delete = plain(k::Delete), remove_backspace = plain(k::Backspace);
  const bool remove = remove_delete || remove_backspace;
  const bool redo = cmd(k::Z) && shift(k::Z) && ctx.consume_key(k::Z);
  const bool undo = with_cmd(k::Z);
  const bool save = with_cmd(kS);
  const bool export_window = with_cmd(kE);
  const bool jump_back = plain(kOpenBracket), jump_forward = plain(kCloseBracket);
  const bool toggle_sidebar = with_cmd(kBackslash);
  const bool layer_up = alt(k::Up) && ctx.consume_key(k::Up), layer_down = alt(k::Down) && ctx.consume_key(k::Down);
  std::optional<SidebarSection> section;
  for (const DigitSection& d : kDigitSections)
    if (with_cmd(kDigit0 + d.digit)) section = d.section;
  const bool agent = with_cmd(kL);
  const bool quit = with_cmd(kQ);

  if (space) toggle_playback(ed, panels);
  if (record) start_voice_over_take(ed, panels);
  if (tool != ToolKind::None) apply_tool(ed, panels, tool);
  if (split) ed.split_at_playhead();
  if (remove) ed.delete_selection();
  if (undo) ed.undo();
  if (redo) ed.redo();
  if (save) ed.save(true);
  if (export_window) panels.export_state.open = true;
  if (jump_back) timeline::jump_to_cut(ed.view(), false);
  if (jump_forward) timeline::jump_to_cut(ed.view(), true);
  if (toggle_sidebar) ed.sidebar_open = !ed.sidebar_open;
  if (layer_up || layer_down)
    if (auto item = selected_lane_item(ed)) ed.move_to_adjacent_layer(*item, layer_up ? -1 : 1);
  if (section) ed.set_sidebar_section(*section);
  if (agent) {
    ed.sidebar_section = SidebarSection::Agent;
    ed.sidebar_open = true;
    panels.agent.focus_request = true;
  }
  if (quit) ed.quit_requested = true;
  if (!ed.playing) {
    const auto shared = ed.playback.shared();
    std::lock_guard lock(shared->mutex);
    shared->position_ms = ed.playhead;
    shared->clock_anchor.reset();
  }
}

}  // namespace vorelle::editor

#include "app/editor/screen/keys.h"
#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/screen.h"

#include "app/editor/panels/agent/composer.h"
#include "app/editor/panels/timeline/timeline.h"
#include "ui/input.h"
#include "ui/text_focus.h"
#include "vl_engine/audio_lanes.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace vorelle::screen {
namespace {

namespace k = ui::key;
constexpr int kB = 66, kC = 67, kE = 69, kI = 73, kL = 76, kM = 77, kQ = 81, kR = 82, kS = 83, kT = 84;
constexpr int kMinus = 45, kEquals = 61, kOpenBracket = 91, kBackslash = 92, kCloseBracket = 93, kDigit0 = 48;

// The digits and their sections; Cmd+6 has none. The later entry wins.
struct DigitSection {
  int digit;
  editor::SidebarSection section;
};
constexpr std::array<DigitSection, 9> kDigitSections{{
    {1, editor::SidebarSection::Agent}, {2, editor::SidebarSection::General}, {3, editor::SidebarSection::Cursor},
    {4, editor::SidebarSection::CameraLayout}, {5, editor::SidebarSection::CameraStyle}, {7, editor::SidebarSection::Captions},
    {8, editor::SidebarSection::Audio}, {9, editor::SidebarSection::Narration}, {0, editor::SidebarSection::KeyboardShortcuts},
}};

// The audio item of the selection that Alt+arrows move between layers.
std::optional<vl_engine::lanes::LaneKey> selected_lane_item(const editor::Editor& ed) {
  using vl_engine::lanes::LaneKind;
  const editor::Selection& selection = ed.document.selection;
  if (auto id = selection.audio_clip()) return vl_engine::lanes::LaneKey{LaneKind::Clip, *id};
  if (auto id = selection.voice_over()) return vl_engine::lanes::LaneKey{LaneKind::VoiceOver, *id};
  if (auto id = selection.music()) return vl_engine::lanes::LaneKey{LaneKind::Music, *id};
  return std::nullopt;
}

// Each key counts with the modifiers it was pressed with: a chord is often let go within the
// frame that reads it, Shift and Ctrl before the key.
bool cmd(const ui::Context& ctx, int code) {
  const ui::ev::Modifiers m = ctx.key_modifiers(code);
  return m.ctrl || m.super;
}

// A plain key matches with Shift or Alt held, never with Cmd; a Cmd pattern needs Cmd.
enum class Chord : std::uint8_t { Plain, Cmd, CmdShift, Alt };

bool carries_cmd(Chord chord) { return chord == Chord::Cmd || chord == Chord::CmdShift; }

// A key the editor takes is its own: no field and no keyboard navigation of the toolkit sees it.
bool take(ui::Context& ctx, int code) {
  if (!ctx.consume_key(code)) return false;
  ui::hide_key_from_fields(code);
  return true;
}

// Takes the key when it was pressed as the chord asks.
bool pressed(ui::Context& ctx, int code, Chord chord) {
  switch (chord) {
    case Chord::Plain: return !cmd(ctx, code) && take(ctx, code);
    case Chord::Cmd: return cmd(ctx, code) && take(ctx, code);
    case Chord::CmdShift: return cmd(ctx, code) && ctx.key_modifiers(code).shift && take(ctx, code);
    case Chord::Alt: return ctx.key_modifiers(code).alt && take(ctx, code);
  }
  return false;
}

// The actions, in the order a frame runs them.
enum class KeyAction : std::uint8_t {
  TogglePlayback, Record, Tool, Split, Remove, Undo, Redo, Save, Export, JumpBack, JumpForward, ToggleSidebar, Layer,
  Section, Agent, Quit, Count
};

// A key, the chord it needs and its action; `choice` is the tool, the layer step or the sidebar
// section. Where several keys of one action are pressed, the action runs once, with the choice
// of the first of them in this table.
struct KeyBinding {
  int key;
  Chord chord;
  KeyAction action;
  int choice;
};
// The rows of one key are tried in this order: Cmd+Shift+Z is never taken as Cmd+Z.
constexpr KeyBinding kBindings[] = {
    {k::Space, Chord::Plain, KeyAction::TogglePlayback, 0},
    {kR, Chord::Plain, KeyAction::Record, 0},
    // M wins over I, I over T; every pressed one is consumed.
    {kM, Chord::Plain, KeyAction::Tool, int(editor::ToolKind::BlurMask)},
    {kI, Chord::Plain, KeyAction::Tool, int(editor::ToolKind::ImageOrVideo)},
    {kT, Chord::Plain, KeyAction::Tool, int(editor::ToolKind::TitleOverVideo)},
    {kS, Chord::Plain, KeyAction::Split, 0},
    {kC, Chord::Plain, KeyAction::Split, 0},
    {kB, Chord::Cmd, KeyAction::Split, 0},
    {k::Delete, Chord::Plain, KeyAction::Remove, 0},
    {k::Backspace, Chord::Plain, KeyAction::Remove, 0},
    {k::Z, Chord::CmdShift, KeyAction::Redo, 0},
    {k::Z, Chord::Cmd, KeyAction::Undo, 0},
    {kS, Chord::Cmd, KeyAction::Save, 0},
    {kE, Chord::Cmd, KeyAction::Export, 0},
    {kOpenBracket, Chord::Plain, KeyAction::JumpBack, 0},
    {kCloseBracket, Chord::Plain, KeyAction::JumpForward, 0},
    {kBackslash, Chord::Cmd, KeyAction::ToggleSidebar, 0},
    {k::Up, Chord::Alt, KeyAction::Layer, -1},
    {k::Down, Chord::Alt, KeyAction::Layer, 1},
    {kL, Chord::Cmd, KeyAction::Agent, 0},
    {kQ, Chord::Cmd, KeyAction::Quit, 0},
};

using RunAction = void (*)(editor::Editor& ed, EditorPanels& panels, int choice);
// By KeyAction.
constexpr RunAction kRunActions[] = {
    [](editor::Editor& ed, EditorPanels& panels, int) { toggle_playback(ed, panels); },
    [](editor::Editor& ed, EditorPanels& panels, int) { start_voice_over_take(ed, panels); },
    [](editor::Editor& ed, EditorPanels& panels, int tool) { apply_tool(ed, panels, static_cast<editor::ToolKind>(tool)); },
    [](editor::Editor& ed, EditorPanels&, int) { ed.split_at_playhead(); },
    [](editor::Editor& ed, EditorPanels&, int) { ed.delete_selection(); },
    [](editor::Editor& ed, EditorPanels&, int) { ed.undo(); },
    [](editor::Editor& ed, EditorPanels&, int) { ed.redo(); },
    [](editor::Editor& ed, EditorPanels&, int) { ed.save(true); },
    [](editor::Editor&, EditorPanels& panels, int) { panels.export_state.open = true; },
    [](editor::Editor& ed, EditorPanels&, int) { timeline::jump_to_cut(ed.view(), false); },
    [](editor::Editor& ed, EditorPanels&, int) { timeline::jump_to_cut(ed.view(), true); },
    [](editor::Editor& ed, EditorPanels&, int) { ed.sidebar_open = !ed.sidebar_open; },
    [](editor::Editor& ed, EditorPanels&, int step) {
      if (auto item = selected_lane_item(ed)) ed.move_to_adjacent_layer(*item, step);
    },
    [](editor::Editor& ed, EditorPanels&, int section) { ed.set_sidebar_section(static_cast<editor::SidebarSection>(section)); },
    [](editor::Editor& ed, EditorPanels& panels, int) {
      ed.sidebar_section = editor::SidebarSection::Agent;
      ed.sidebar_open = true;
      panels.agent.focus_request = true;
    },
    [](editor::Editor& ed, EditorPanels&, int) { ed.quit_requested = true; },
};
static_assert(std::size(kRunActions) == std::size_t(KeyAction::Count), "one runner per key action");

// While a take records, Space and Escape stop it; both keys are taken this frame, whichever was pressed.
void take_keys(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels) {
  const bool space = pressed(ctx, k::Space, Chord::Plain);
  const bool escape = take(ctx, k::Escape);
  if (space || escape) stop_voice_over_take(ed, panels);
}

// Cmd+= and Cmd+- zoom the timeline.
void zoom_keys(ui::Context& ctx, EditorPanels& panels) {
  float& px_per_s = panels.main_area.px_per_s;
  if (pressed(ctx, kEquals, Chord::Cmd)) px_per_s = std::min(px_per_s * 1.25f, 400.0f);
  if (pressed(ctx, kMinus, Chord::Cmd)) px_per_s = std::max(px_per_s / 1.25f, panels.main_area.least_px_per_s);
}

// The arrows, Home and End move the playhead.
void playhead_keys(ui::Context& ctx, editor::Editor& ed) {
  const double end = ed.timeline_end();
  auto move_playhead = [&](double to) { ed.playhead = std::clamp(to, 0.0, std::max(end, 0.0)); };
  // Shift and Cmd patterns are tried before the bare arrow, so Shift+← is never taken as ←.
  if (take(ctx, k::Left))
    move_playhead(cmd(ctx, k::Left) ? 0 : ed.playhead - (ctx.key_modifiers(k::Left).shift ? 1000 : kFrameStepMs));
  if (take(ctx, k::Right))
    move_playhead(cmd(ctx, k::Right) ? end : ed.playhead + (ctx.key_modifiers(k::Right).shift ? 1000 : kFrameStepMs));
  if (pressed(ctx, k::Home, Chord::Plain)) ed.playhead = 0;
  if (pressed(ctx, k::End, Chord::Plain)) ed.playhead = std::max(end, 0.0);
}

// The choice of each action whose keys were pressed this frame, every matching key taken; with
// `cmd_only`, the rows that carry Cmd alone.
std::array<std::optional<int>, std::size_t(KeyAction::Count)> pressed_actions(ui::Context& ctx, bool cmd_only) {
  std::array<std::optional<int>, std::size_t(KeyAction::Count)> choices{};
  for (const KeyBinding& b : kBindings) {
    if (cmd_only && !carries_cmd(b.chord)) continue;
    std::optional<int>& choice = choices[std::size_t(b.action)];
    if (pressed(ctx, b.key, b.chord) && !choice) choice = b.choice;
  }
  // The later digit wins: the table is read from its end, the first pressed one kept.
  std::optional<int>& section = choices[std::size_t(KeyAction::Section)];
  for (auto d = std::rbegin(kDigitSections); d != std::rend(kDigitSections); ++d)
    if (pressed(ctx, kDigit0 + d->digit, Chord::Cmd) && !section) section = int(d->section);
  return choices;
}

}  // namespace

KeyReach key_reach(const ui::Context& ctx, const editor::Editor& ed, const EditorPanels& panels) {
  // The Agent field asked for the keyboard, or a field gets it back from a dialog that closed,
  // within a frame or two: what is typed meanwhile is meant for it.
  const bool agent_field_coming = panels.agent.focus_request && ed.sidebar_open &&
                                  ed.sidebar_section == editor::SidebarSection::Agent;
  const std::uint32_t returning = ctx.keyboard_returning_to();
  if (!ImGui::GetIO().WantTextInput && !agent_field_coming && returning == 0) return KeyReach::All;
  const bool agent_field = agent::prompt_focused(panels.agent) ||
                           (returning != 0 && returning == panels.agent.layout.prompt_id);
  return agent_field && panels.agent.message.empty() ? KeyReach::CmdChords : KeyReach::None;
}

void editor_keys(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, KeyReach reach) {
  if (reach == KeyReach::None) return;
  const bool cmd_only = reach == KeyReach::CmdChords;
  if (panels.voice_over_take) {
    if (!cmd_only) take_keys(ctx, ed, panels);
    return;
  }
  if (!cmd_only) {
    if (ed.voice_over_panel_open && take(ctx, k::Escape)) ed.voice_over_panel_open = false;
    playhead_keys(ctx, ed);
  }
  zoom_keys(ctx, panels);

  const auto choices = pressed_actions(ctx, cmd_only);
  for (std::size_t a = 0; a < choices.size(); ++a)
    if (choices[a]) kRunActions[a](ed, panels, *choices[a]);
  if (!ed.playing) {
    const auto shared = ed.playback.shared();
    std::lock_guard lock(shared->mutex);
    shared->position_ms = ed.playhead;
    shared->clock_anchor.reset();
  }
}

}  // namespace vorelle::screen

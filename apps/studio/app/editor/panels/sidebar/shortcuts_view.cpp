// The Keyboard Shortcuts view: how many shortcut labels the recording yields, and whether and
// how large they are shown. Without keyboard events everything below the count is disabled.

#include "app/editor/editor_view.h"
#include "app/editor/panels/sidebar/view_table.h"
#include "app/editor/panels/sidebar/views.h"

namespace vorelle::sidebar {
namespace {

bool no_key_events(const Config&, const editor::EditorView& view) { return view.session.input.key_presses.empty(); }

// The labels the session derived at its last rebuild, so a change of single keys shows from the
// next frame on.
std::string count_line(const editor::EditorView& view) {
  if (no_key_events({}, view)) return "No keyboard shortcuts during recording";
  const std::size_t n = view.session.shortcuts.keystrokes.size();
  if (n == 0) return "No shortcuts to show: turn on single keys to show plain key presses.";
  if (n == 1) return "1 shortcut in this recording.";
  return std::to_string(n) + " shortcuts in this recording.";
}

const Control kShortcutsRows[] = {
    {.row = Row::Title, .label = "Keyboard Shortcuts"},
    {.row = Row::Hint, .label = "count", .text = count_line},
    {.row = Row::DisableRest, .label = "", .shown = no_key_events},
    {.row = Row::Switch, .label = "Show shortcuts", .subtitle = "Show pressed shortcut labels in the video.",
     .flag = [](const Config& c) { return c.captions.enable_shortcuts; },
     .set_flag = [](Config& c, bool v) { c.captions.enable_shortcuts = v; }, .pattern = Pattern::Discrete},
    {.row = Row::Slider, .label = "Shortcut labels size", .min = 0.05, .max = 0.2, .reset = 0.1,
     .number = [](const Config& c) { return c.captions.shortcuts_size_ratio; },
     .set_number = [](Config& c, double v) { c.captions.shortcuts_size_ratio = v; }, .pattern = Pattern::Live},
    {.row = Row::Switch, .label = "Show single key shortcuts",
     .flag = [](const Config& c) { return c.captions.show_shortcuts_with_single_letters; },
     .set_flag = [](Config& c, bool v) { c.captions.show_shortcuts_with_single_letters = v; },
     .pattern = Pattern::Discrete},
};

}  // namespace

std::span<const Control> shortcuts_rows() { return kShortcutsRows; }

void shortcuts_section(ui::Context& ctx, const editor::EditorView& view) { draw_view(ctx, view, kShortcutsRows); }

}  // namespace vorelle::sidebar

/*
 * Passes play and tool commands to the editor, unless a voice-over take must end instead.
 */
#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/screen.h"

namespace vorelle::screen {

void toggle_playback(editor::Editor& ed, EditorPanels& panels) {
  // While paused, a take is not ended here; playback toggles.
  if (panels.voice_over_take && ed.playing) stop_voice_over_take(ed, panels);
  else ed.toggle_playback();
}

void apply_tool(editor::Editor& ed, EditorPanels& panels, editor::ToolKind tool) {
  // Ending the take uses up the call: `ed.apply_tool` is not reached.
  if (tool == editor::ToolKind::VoiceOver && panels.voice_over_take) stop_voice_over_take(ed, panels);
  else ed.apply_tool(tool);
}

}  // namespace vorelle::screen

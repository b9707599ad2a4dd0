#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/screen.h"

namespace vorelle::editor {

void toggle_playback(Editor& ed, EditorPanels& panels) {
  if (panels.voice_over_take && ed.playing) stop_voice_over_take(ed, panels);
  else ed.toggle_playback();
}

void apply_tool(Editor& ed, EditorPanels& panels, ToolKind tool) {
  if (tool == ToolKind::VoiceOver && panels.voice_over_take) stop_voice_over_take(ed, panels);
  else ed.apply_tool(tool);
}

}  // namespace vorelle::editor

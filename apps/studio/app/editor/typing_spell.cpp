/*
 * Holds one typing snapshot at a time, tagged with its group's name, and commits it when that
 * group ends or another starts typing.
 */
#include "app/editor/typing_spell.h"

#include "app/editor/editor_view.h"

namespace vorelle::editor {

void typing_keystroke(const EditorView& ed, std::string_view fields) {
  GestureSnapshots& g = ed.gestures;
  // The old name is passed because typing_ended ignores other groups.
  if (g.typing.held() && g.typing_fields != fields) typing_ended(ed, g.typing_fields);
  if (!g.typing.held()) {
    g.typing.begin(ed.project());
    g.typing_fields = fields;
  }
}

void typing_ended(const EditorView& ed, std::string_view fields) {
  GestureSnapshots& g = ed.gestures;
  if (g.typing.held() && g.typing_fields == fields) g.typing.commit(ed);
}

}  // namespace vorelle::editor

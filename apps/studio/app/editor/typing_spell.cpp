#include "app/editor/typing_spell.h"

#include "app/editor/editor.h"

namespace vorelle::editor {

void typing_keystroke(Editor& ed, std::string_view fields) {
  GestureSnapshots& g = ed.gesture_snapshots;
  if (g.typing.held() && g.typing_fields != fields) typing_ended(ed, g.typing_fields);
  if (!g.typing.held()) {
    g.typing.begin(ed.project());
    g.typing_fields = fields;
  }
}

void typing_ended(Editor& ed, std::string_view fields) {
  GestureSnapshots& g = ed.gesture_snapshots;
  if (g.typing.held() && g.typing_fields == fields) g.typing.commit(ed);
}

}  // namespace vorelle::editor

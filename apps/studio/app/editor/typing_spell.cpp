#include "app/editor/typing_spell.h"

#include "app/editor/editor.h"

#include <utility>

namespace vorelle::editor {

void typing_keystroke(Editor& ed, std::string_view fields) {
  auto& pending = ed.gesture_snapshots.pending_text;
  if (pending && pending->fields != fields) typing_ended(ed, pending->fields);
  if (!pending) pending = GestureSnapshots::TypingSpell{ed.project().clone(), fields};
}

void typing_ended(Editor& ed, std::string_view fields) {
  auto& pending = ed.gesture_snapshots.pending_text;
  if (pending && pending->fields == fields) ed.commit(std::exchange(pending, std::nullopt)->before);
}

}  // namespace vorelle::editor

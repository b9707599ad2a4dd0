#pragma once
// A typing spell in a group of text fields of the project (a layer item's words and subtitle,
// the chapter titles): each keystroke is written live, and the whole spell becomes one undo
// step once no field of its group holds the focus. Groups drawn in the same frame keep their
// spells apart: one group's fields without the focus never end another group's spell.

#include <string_view>

namespace vorelle::editor {
struct EditorView;

// Before a keystroke's change in the group `fields` (a name that lives as long as the program):
// the first one of a spell keeps the project as it was; a spell of another group is committed
// first.
void typing_keystroke(const EditorView& ed, std::string_view fields);
// Where no field of the group holds the focus: commits its spell, if one is running.
void typing_ended(const EditorView& ed, std::string_view fields);

}  // namespace vorelle::editor

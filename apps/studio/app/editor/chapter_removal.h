#pragma once
// Removing a chapter: the editor's delete action, the chapter list and the timeline's menu all
// do it.

#include <string>

namespace vorelle::editor {

struct EditorView;

// Every chapter with the id goes, as one undo step (taken even when none has it). No status.
void remove_chapter(const EditorView& e, const std::string& id);

}  // namespace vorelle::editor

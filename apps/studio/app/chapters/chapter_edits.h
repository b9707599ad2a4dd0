#pragma once
// The chapter list's edits from the timeline and the editor's delete action.

#include <string>

namespace vorelle::editor {
struct Editor;
}

namespace vorelle::chapters {

// Every chapter with the id goes, as one undo step (taken even when none has it). No status.
void remove_chapter(editor::Editor& e, const std::string& id);

}  // namespace vorelle::chapters

#pragma once
// A status line that tells of a failure: the log has it too.

#include <string>

namespace vorelle::editor {

struct EditorView;

// Shows `text` in the status line and logs it as a warning, once while the same line stands (a
// failure met on every frame, as the preview's, is logged once).
void set_failure_status(const EditorView& editor, std::string text);

}  // namespace vorelle::editor

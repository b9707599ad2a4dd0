/*
 * Turns a failure into status text and a log warning.
 */
#include "app/editor/failure_status.h"

#include "app/editor/editor_view.h"
#include "vl_core/log.h"

namespace vorelle::editor {

void set_failure_status(const EditorView& editor, std::string text) {
  // Compared before set_status overwrites the standing text; a repeat only renews its time.
  if (!editor.status || editor.status->text != text) vl::log::warn("vorelle::editor", text);
  editor.set_status(std::move(text));
}

}  // namespace vorelle::editor

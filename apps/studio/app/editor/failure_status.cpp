#include "app/editor/failure_status.h"

#include "app/editor/editor.h"
#include "vl_core/log.h"

namespace vorelle::editor {

void set_failure_status(Editor& editor, std::string text) {
  if (!editor.status || editor.status->text != text) vl::log::warn("vorelle::editor", text);
  editor.set_status(std::move(text));
}

}  // namespace vorelle::editor

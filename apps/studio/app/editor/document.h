#pragma once
// The editor's document beside the project it edits: the undo and redo steps and what is
// selected. The project itself is the session's package (vl_session::EditSession), which the
// preview and the playback read from.

#include "app/editor/history.h"
#include "app/editor/selection.h"

namespace vorelle::editor {

struct Document {
  History history;
  Selection selection;
};

}  // namespace vorelle::editor

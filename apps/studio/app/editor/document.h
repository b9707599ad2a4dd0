#pragma once
// The editor's document: the project being edited, its undo and redo steps and what is
// selected. The project lives in the session's package (vl_session::EditSession), which the
// preview and the playback are built from; the document names it, and every edit reaches it
// through here.

#include "app/editor/history.h"
#include "app/editor/selection.h"
#include "vl_project/project.h"

namespace vorelle::editor {

struct Document {
  vl_project::Project& project;
  History history;
  Selection selection;
};

}  // namespace vorelle::editor

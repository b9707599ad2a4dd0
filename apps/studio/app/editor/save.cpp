// Saving the project with the playhead's source time, and the check made before leaving it.
#include "app/editor/editor.h"
#include "app/editor/failure_status.h"

#include "vl_engine/timeline_segments.h"
#include "vl_project/package_save.h"
#include "vl_session/preview_picture.h"

#include <cmath>

namespace vorelle::editor {

bool Editor::save(bool announce) {
  const double source = vl_engine::timeline::locate(session.segments, playhead).value_or(0);
  // An existing key keeps its place; a new one goes after the others. No undo step, not dirty.
  project().extra.insert(std::string(kPlaybackPositionKey),
                         std::isfinite(source) ? vl_json::Value(source) : vl_json::Value());
  if (auto saved = vl_project::save_project(session.package); !saved) {
    set_failure_status(view(), "Save failed: " + saved.error().fmt());
    return false;
  }
  dirty = false;
  project_json_mtime = editor::project_json_mtime(project_dir);
  if (announce) {
    vl_session::preview::spawn_preview(session.package.folder);
    preview_picture_pending = false;
    set_status("Saved");
  } else {
    preview_picture_pending = true;
  }
  return true;
}

bool Editor::save_if_changed() {
  if (!has_unsaved_changes()) return true;
  std::error_code ec;
  if (std::filesystem::exists(project_dir, ec)) return save(true);
  return true;
}

}  // namespace vorelle::editor

// Saving the project with the playhead's source time, and the check made before leaving it.
#include "app/editor/editor.h"
#include "app/editor/failure_status.h"

#include "vl_engine/timeline_segments.h"
#include "vl_project/package_save.h"
#include "vl_session/preview_picture.h"

#include <cmath>

namespace vorelle::editor {

bool Editor::save(bool announce) { return !write_package(announce); }

std::optional<std::string> Editor::write_package(bool announce) {
  const double source = vl_engine::timeline::locate(session.segments, playhead).value_or(0);
  // An existing key keeps its place; a new one goes after the others. No undo step, not dirty.
  project().extra.insert(std::string(kPlaybackPositionKey),
                         std::isfinite(source) ? vl_json::Value(source) : vl_json::Value());
  if (auto saved = vl_project::save_project(session.package); !saved) {
    std::string error = saved.error().fmt();
    set_failure_status(view(), "Save failed: " + error);
    return error;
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
  return std::nullopt;
}

vl::Result<void, std::string> Editor::save_if_changed() {
  if (!has_unsaved_changes()) return {};
  std::error_code ec;
  if (!std::filesystem::exists(project_dir, ec)) {
    if (dirty) return vl::Err("the project folder " + project_dir.string() + " no longer exists");
    return {};
  }
  // A preview picture that could not follow loses nothing: the project is on disk.
  if (auto error = write_package(true); error && dirty) return vl::Err(std::move(*error));
  return {};
}

}  // namespace vorelle::editor

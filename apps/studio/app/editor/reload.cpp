// Reload after outside changes: project.json's modification time is compared at most once a
// second; a changed file comes in as one undoable step unless the editor has unsaved edits.
// Between frames the interface's watch makes the same comparison without drawing, and asks for
// the frame that reloads only when the time differs.
#include "app/base/shortcut_text.h"
#include "app/editor/editor.h"
#include "app/editor/failure_status.h"

#include "vl_core/log.h"
#include "vl_project/package.h"
#include "vl_project/project_compare.h"

#include <algorithm>

namespace vorelle::editor {

void Editor::check_disk() {
  // The project.json our own save is writing is no outside change: its end sets the time seen.
  if (saving) return;
  const Instant now = clock();
  if (disk_checked_at && now - *disk_checked_at < std::chrono::seconds(1)) return;
  disk_checked_at = now;
  const auto seen = editor::project_json_mtime(project_dir);
  if (!seen || (project_json_mtime && *seen == *project_json_mtime)) return;
  reload_from_disk(*seen);
}

std::optional<std::chrono::steady_clock::duration> Editor::disk_change_due() const {
  if (saving) return std::nullopt;
  const auto seen = editor::project_json_mtime(project_dir);
  if (!seen || (project_json_mtime && *seen == *project_json_mtime)) return std::nullopt;
  if (!disk_checked_at) return std::chrono::steady_clock::duration::zero();
  const auto left = *disk_checked_at + std::chrono::seconds(1) - clock();
  return std::max(left, std::chrono::steady_clock::duration::zero());
}

void Editor::reload_from_disk(std::filesystem::file_time_type seen) {
  project_json_mtime = seen;  // a change is acted on once
  if (dirty) {
    set_status("The project changed on disk; keeping your edits");
    return;
  }
  auto package = vl_project::open_package(project_dir);
  std::optional<std::string> failure;
  if (!package) failure = package.error().fmt();
  // Every action works on the first scene, and a session refuses a project without one.
  else if (package->project.scenes.empty()) failure = "project has no scenes";
  if (failure) {
    set_failure_status(view(), "The project changed on disk but could not be read: " + *failure);
    return;
  }
  vl_project::Project loaded = std::move(package->project);
  // The position every save writes is the editor's own, never a change.
  if (const auto* position = project().extra.get(kPlaybackPositionKey))
    loaded.extra.insert(std::string(kPlaybackPositionKey), *position);
  if (vl_project::Project::eq(loaded, project())) return;
  const bool reload_audio = vl_project::audio_sources_changed(project(), loaded);
  document.history.commit_untrimmed(std::exchange(project(), std::move(loaded)));
  project_changed();
  if (reload_audio) playback.load_project(project(), project_dir);
  dirty = false;
  last_edit_at.reset();
  preview_picture_pending = true;
  vl::log::info("vorelle::editor", project_dir.string() + " changed on disk: reloaded");
  set_status("Updated from disk \u00B7 " + base::shortcut_text(base::modifier::Ctrl, "Z") + " undoes it");
}

}  // namespace vorelle::editor

// Saving the project with the playhead's source time through the program's disk writer, what
// came of it, and the check made before leaving it.
#include "app/editor/editor.h"

#include "ui/disk_writer.h"
#include "vl_core/log.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/package_save.h"
#include "vl_session/preview_picture.h"

#include <cmath>
#include <utility>

namespace vorelle::editor {
namespace {

constexpr std::string_view kLog = "vorelle::editor";

bool folder_exists(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::exists(dir, ec);
}

std::string folder_gone(const std::filesystem::path& dir) {
  return "the project folder " + dir.string() + " no longer exists";
}

}  // namespace

bool Editor::save(bool announce) { return !write_package(announce); }

Editor::AutomaticSave Editor::save_automatically() {
  if (folder_exists(project_dir)) return save(false) ? AutomaticSave::Written : AutomaticSave::WriteFailed;
  tell_save_failed(folder_gone(project_dir));
  return AutomaticSave::FolderGone;
}

void Editor::tell_save_failed(const std::string& reason) {
  std::string text = "Save failed: " + reason;
  if (save_failure != reason) vl::log::warn(kLog, text);
  save_failure = reason;
  set_status(std::move(text));
}

std::optional<std::string> Editor::write_package(bool announce) {
  if (saving && saving->move) {
    // A save handed over now would name the folder being moved: the edits stay unsaved, and the
    // save follows the move's end.
    dirty = true;
    if (!last_edit_at) last_edit_at = clock();
    return std::nullopt;
  }
  const double source = vl_engine::timeline::locate(session.segments, playhead).value_or(0);
  // An existing key keeps its place; a new one goes after the others. No undo step, not dirty.
  project().extra.insert(std::string(kPlaybackPositionKey),
                         std::isfinite(source) ? vl_json::Value(source) : vl_json::Value());
  // The writer gets a snapshot: edits made while it writes are the next save's.
  ui::DiskWriter::Handle handle = ui::disk_writer().submit(
      project_dir.string(), [package = session.package]() -> std::optional<std::string> {
        if (auto saved = vl_project::save_project(package); !saved) return saved.error().fmt();
        return std::nullopt;
      });
  handle.wake_on_end(repaint);
  // A save handed over while another one waits or writes continues it: its time counts from the
  // first, and an announced one stays announced.
  if (saving) saving = SaveInFlight{std::move(handle), announce || saving->announce, saving->since, saving->told, std::nullopt};
  else saving = SaveInFlight{std::move(handle), announce, clock(), false, std::nullopt};
  dirty = false;
  return std::nullopt;
}

void Editor::when_written(ui::DiskWriter::Handle handle, std::function<void(const std::optional<std::string>&)> then) {
  handle.wake_on_end(repaint);
  after_writes.push_back({std::move(handle), std::move(then)});
}

std::optional<std::chrono::steady_clock::duration> Editor::save_step() {
  const auto due = project_save_step();
  // The others' ends after the project's (they were handed over after it, and what they say
  // outlasts its "Saved"): each runs once, in the order they were handed over.
  for (std::size_t i = 0; i < after_writes.size();) {
    if (!after_writes[i].handle.ended()) {
      ++i;
      continue;
    }
    AfterWrite ended = std::move(after_writes[i]);
    after_writes.erase(after_writes.begin() + std::ptrdiff_t(i));
    ended.then(ended.handle.error());
  }
  return due;
}

std::optional<std::chrono::steady_clock::duration> Editor::project_save_step() {
  if (!saving) return std::nullopt;
  if (!saving->handle.ended()) {
    const auto took = clock() - saving->since;
    if (took < kSavingShownAfter) return kSavingShownAfter - took;
    if (!saving->told) {
      saving->told = true;
      set_status("Saving\u2026");
    }
    return std::nullopt;  // the writer asks for the frame that shows its end
  }
  SaveInFlight ended = *std::exchange(saving, std::nullopt);
  if (ended.move) {
    const auto error = ended.handle.error();
    ended.move->then(error ? FolderMove{error, std::nullopt} : moved_package(ended.move->to));
    // Edits held back meanwhile are saved from the next frame on.
    if (dirty) return std::chrono::steady_clock::duration::zero();
    return std::nullopt;
  }
  if (auto error = ended.handle.error()) {
    // What the write held is not on disk: the edits are unsaved again, and the automatic save
    // tries once more.
    dirty = true;
    if (!last_edit_at) last_edit_at = clock();
    save_retry_at = clock() + std::chrono::seconds(1);
    tell_save_failed(*error);
    return std::nullopt;
  }
  // The log has had the failure: it has the recovery too.
  const bool again = std::exchange(save_failure, std::nullopt).has_value();
  if (again) vl::log::warn(kLog, "Saved again in " + project_dir.string());
  project_json_mtime = editor::project_json_mtime(project_dir);
  if (ended.announce) {
    vl_session::preview::spawn_preview(session.package.folder);
    preview_picture_pending = false;
    set_status("Saved");
  } else {
    preview_picture_pending = true;
    if (again) set_status("Saved again");
    else if (ended.told) set_status("Saved");
  }
  return std::nullopt;
}

vl::Result<void, std::string> Editor::save_if_changed() {
  if (!has_unsaved_changes()) return {};
  if (!folder_exists(project_dir)) {
    if (dirty) return vl::Err(folder_gone(project_dir));
    return {};
  }
  if (dirty || !saving) write_package(true);
  return {};
}

}  // namespace vorelle::editor

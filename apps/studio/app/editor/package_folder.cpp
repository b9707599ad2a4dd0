// The package folder follows the project's name: a rename moves it, and so do the undo and the
// redo of one, so that name and folder never disagree.
#include "app/editor/editor.h"
#include "app/editor/failure_status.h"
#include "ui/disk_writer.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>

namespace vorelle::editor {

namespace {
constexpr std::string_view kNameTaken = "A project with that name already exists";
// The save being written names the folder it was handed: the folder stays until it ends.
constexpr std::string_view kBeingSaved = "The project is being saved; rename it once that is done";

// The folder moved from `from` to `to`, never over anything there; else the status line's text.
std::optional<std::string> move_folder(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  // `equivalent`: on a file system that ignores letter case the target is the folder itself.
  if (std::filesystem::exists(std::filesystem::symlink_status(to, ec)) || std::filesystem::equivalent(from, to, ec))
    return std::string(kNameTaken);
  // Never replaces what appears at the target meanwhile, not even an empty folder.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    const int err = errno;
    return err == EEXIST ? std::string(kNameTaken) : std::string("Rename failed: ") + std::strerror(err);
  }
  return std::nullopt;
}

}  // namespace

FolderMove Editor::moved_package(const std::filesystem::path& to) {
  seeker->settle();  // the worker lets go of the sources being replaced
  auto reopened = session.reload_sources(to);
  session.package.folder = to;
  project_dir = to;
  renamed_to = to;
  return {std::nullopt, reopened ? std::nullopt : std::optional(reopened.error().text())};
}

void Editor::move_package_later(const std::filesystem::path& to, std::function<void(const FolderMove&)> then) {
  if (saving) {
    then({std::string(kBeingSaved), std::nullopt});
    return;
  }
  // Its own key: a save of the package waiting in the writer must not take its place.
  ui::DiskWriter::Handle handle = ui::disk_writer().submit(
      "folder move " + project_dir.string(),
      [from = session.package.folder, to]() -> std::optional<std::string> { return move_folder(from, to); });
  handle.wake_on_end(repaint);
  saving = SaveInFlight{std::move(handle), false, clock(), false, FolderMoveInFlight{to, std::move(then)}};
}

std::optional<std::filesystem::path> Editor::folder_to_follow(const vl_project::Project& next) const {
  // Only a rename moved the folder: a name that came another way (from disk, from the agent)
  // never had a folder of its own.
  if (next.name == project().name) return std::nullopt;
  const auto known = folder_of_name.find(next.name);
  if (known == folder_of_name.end() || known->second == project_dir) return std::nullopt;
  return known->second;
}

bool Editor::report_move(const FolderMove& moved) {
  if (moved.refused) {
    // A taken name is the user's to change; anything else failed and is logged too.
    if (*moved.refused == kNameTaken) set_status(*moved.refused);
    else set_failure_status(view(), *moved.refused);
    return false;
  }
  if (moved.reopen_error) set_failure_status(view(), "Renamed, but reopening failed: " + *moved.reopen_error);
  return true;
}

}  // namespace vorelle::editor

/*
 * Writes an open package back to its folder, under a folder lock held for the whole save. The
 * order is fixed: backup of the old project.json, new project.json, meta.json, markers, then one
 * file for each data entry. Every file is replaced through a temporary one, but the save as a
 * whole is not undone: the first failure returns and leaves the files already written.
 */
#include "vl_project/package_save.h"

#include "grade_values.h"
#include "package_save_steps.h"
#include "vl_core/replace_file.h"
#include "vl_project/envelope.h"
#include "vl_project/file_io.h"
#include "vl_project/folder_lock.h"
#include "vl_project/single_name.h"

namespace vl_project {
namespace fs = std::filesystem;

// An empty list still gives an envelope, around an empty array, so saving without markers
// overwrites the earlier ones.
vl::Result<std::string, Error> list_envelope_text(const std::vector<vl_json::Value>& values) {
  return package_file_bytes(vl_json::Value(vl_json::Array(values)), PackageFile::Plain);
}

vl::Result<std::string, Error> value_envelope_text(const vl_json::Value& value) {
  return package_file_bytes(value, PackageFile::Plain);
}

vl::Result<void, Error> save_project(const ProjectPackage& package) {
  return package::save_project_with(package, package::write_atomically);
}

}  // namespace vl_project

namespace vl_project::package {

// Swaps the last extension only: "project.json" gives "project.tmp" and "project.json.bak" gives
// "project.json.tmp", so these two do not share a temporary file.
fs::path temporary_path(const fs::path& target) {
  fs::path tmp = target;
  tmp.replace_extension("tmp");
  return tmp;
}

vl::Result<void, Error> write_atomically(const fs::path& target, std::string_view bytes) {
  auto replaced = vl::replace_file_via(temporary_path(target), target, bytes);
  if (!replaced) return vl::Err(Error::io_at(replaced.error().path, replaced.error().code));
  return {};
}

vl::Result<void, Error> save_project_with(const ProjectPackage& package, const FileWriter& write) {
  const FolderLock lock(package.folder);
  const fs::path folder = package.folder;

  // The backup: the project.json found now, whatever this save does next. It is replaced like
  // every other file, so a crash during the copy cannot leave a torn backup.
  std::error_code ec;
  const fs::path project_file = folder / "project.json";
  if (fs::status(project_file, ec).type() != fs::file_type::none && !ec) {
    const fs::path backup = folder / "project.json.bak";
    auto found = read_file(project_file);
    if (!found) {
      const auto* io = std::get_if<Error::Io>(&found.error().kind);
      // The failure is reported at the backup's path, although it was the read that failed. An
      // error of another kind carries no system code, so a general I/O error takes its place.
      return vl::Err(Error::io_at(backup, io ? io->source : std::make_error_code(std::errc::io_error)));
    }
    // Goes around `write`, so a writer given by a test sees project.json as its first file.
    if (auto copied = vl::replace_file_via(temporary_path(backup), backup, *found); !copied)
      return vl::Err(Error::io_at(backup, copied.error().code));
  }

  vl_json::Value document = vl_json::write_record(package.project);
  if (vl_json::Value* config = document.as_object().get("config")) fill_unwritable_grade_elements(*config);
  // The time goes into the written document only; `package` is const and keeps the value it had.
  document.as_object().insert("lastSavedAt", vl_json::to_value(vl_json::DateTime::now()));
  if (auto ok = write(project_file, package_file_bytes(std::move(document), PackageFile::Project)); !ok) return ok;

  // A meta.json that was there but did not read was replaced by a fresh description in memory;
  // writing that would destroy the user's file.
  if (!package.meta_unread) {
    if (auto ok = write(folder / "meta.json", package_file_bytes(vl_json::write_record(package.meta), PackageFile::PackageMeta));
        !ok)
      return ok;
  }

  auto markers = list_envelope_text(package.markers);
  if (!markers) return vl::Err(std::move(markers).error());
  if (auto ok = write(folder / "recording-markers.json", *markers); !ok) return ok;

  const fs::path data = folder / "data";
  // Must come before the loop, as the writer does not make folders. It succeeds when the folder is
  // already there.
  fs::create_directories(data, ec);
  if (ec) return vl::Err(Error::io_at(data, ec));
  for (const vl_json::Member& entry : package.project.data) {
    // A name that is no single file name stays only inside project.json.
    if (!is_single_name(entry.key)) continue;
    auto text = value_envelope_text(entry.value);
    if (!text) return vl::Err(std::move(text).error());
    if (auto ok = write(data / entry.key, *text); !ok) return ok;
  }
  return {};
}

}  // namespace vl_project::package

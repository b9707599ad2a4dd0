/*
 * Brings a folder with the foreign extension into the projects folder as a project package. One
 * that already lies there and is a package is renamed in place, another is imported with progress
 * reports, and a path with a different extension is returned as given.
 */
#include "vl_session/create/roveri_reveze_import.h"

#include "vl_core/known_folders.h"
#include "vl_core/unicode.h"
#include "vl_project/package.h"

namespace vl_session::create {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kForeignExtension = ".roverireveze";

// Equal component by component, so "a//b" and "a/b/" name one folder.
bool same_folder(const fs::path& a, const fs::path& b) {
  // A trailing separator leaves an empty last component, which is cut off; a bare root has nothing
  // to cut. The comparison works on the text of the paths, so links are not resolved.
  const auto components = [](fs::path p) {
    p = p.lexically_normal();
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
  };
  return components(a) == components(b);
}

}  // namespace

vl::Result<fs::path, SessionError> import_roveri_reveze(const fs::path& path,
                                                        vl_project::package::CopyProgress& progress) {
  return import_roveri_reveze(path, vl::projects_dir(), progress);
}

// On success the result is the path to open from then on, which can differ from the given one.
vl::Result<fs::path, SessionError> import_roveri_reveze(const fs::path& given, const fs::path& projects,
                                                        vl_project::package::CopyProgress& progress) {
  // A folder named with a trailing separator is the same folder.
  const fs::path path = given.has_filename() || !given.has_parent_path() ? given : given.parent_path();
  // path::extension() already gives none for ".name" and "..".
  if (path.filename().extension().native() != kForeignExtension) return given;

  if (same_folder(path.parent_path(), projects) && vl_project::is_project_package(path)) {
    const std::string stem = path.filename().stem().native();
    const std::string name = stem.empty() ? std::string("Recording") : vl::unicode::to_valid_utf8(stem);
    auto renamed = vl_project::package::rename_to_unique_package(path, projects, name);
    if (!renamed) {
      // std::get throws for another kind of error, so this relies on the rename reporting Io
      // errors only.
      const auto& io = std::get<vl_project::Error::Io>(renamed.error().kind);
      return vl::Err(SessionError::message(io.source.message())
                         .with_context("renaming " + path.string() + " to .vorelle"));
    }
    return *renamed;
  }

  auto imported = vl_project::package::import_package_folder(path, projects, progress);
  if (!imported) return vl::Err(SessionError::from(imported.error()).with_context("importing " + path.string()));
  return *imported;
}

}  // namespace vl_session::create

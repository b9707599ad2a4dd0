#pragma once
// Bringing a package of the other editor (a folder "<name>.roverireveze") into the projects
// folder as a package of ours. Nothing inside it changes: its project is read and migrated like
// any older project when it is opened.

#include <filesystem>

#include "vl_core/result.h"
#include "vl_project/package_copy.h"
#include "vl_session/session_error.h"

namespace vl_session::create {

// The path to open next:
// - `path` itself when its last component's extension is not exactly "roverireveze";
// - a package already lying in the projects folder is renamed to a free "<stem>.vorelle" there
//   (error: "renaming <path> to .vorelle" around the I/O error);
// - anything else is copied in by the package import (error: "importing <path>" around its
//   error); the source stays as it was.
vl::Result<std::filesystem::path, SessionError> import_roveri_reveze(const std::filesystem::path& path,
                                                                     vl_project::package::CopyProgress& progress);
// The same with the projects folder given.
vl::Result<std::filesystem::path, SessionError> import_roveri_reveze(const std::filesystem::path& path,
                                                                     const std::filesystem::path& projects,
                                                                     vl_project::package::CopyProgress& progress);

}  // namespace vl_session::create

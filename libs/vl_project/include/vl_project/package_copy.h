#pragma once
// Folder-level helpers of the package format: a free package name, the import of a project
// folder from elsewhere as a new package (a copy with progress and cancel), and folder sizes.

#include "vl_core/result.h"
#include "vl_project/error.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string_view>

namespace vl_project::package {

// Shared between a running copy and its watcher: the copy adds to `copied` after each chunk and
// checks `cancel` for a stop before each folder entry and each chunk.
struct CopyProgress {
  std::atomic<std::uint64_t> copied = 0;
  std::uint64_t total = 0;  // set once before the copy starts
  std::stop_source cancel;
};

// parent/NAME.vorelle, else parent/NAME 2.vorelle, NAME 3.vorelle ...: the first whose status
// cannot be read. The name is used as it is.
std::filesystem::path unique_package_path(const std::filesystem::path& parent, std::string_view name);
// The same sequence of names, but the folder is made here with a create that fails on an
// existing entry, moving on to the next name, so two callers at once never get one folder.
vl::Result<std::filesystem::path, Error> create_unique_package(const std::filesystem::path& parent,
                                                               std::string_view name);
// Renames `source` to the first free name of that sequence; the rename refuses to replace an
// entry that appeared meanwhile and moves on to the next name. Failure: Io at the source.
vl::Result<std::filesystem::path, Error> rename_to_unique_package(const std::filesystem::path& source,
                                                                  const std::filesystem::path& parent,
                                                                  std::string_view name);

// Copies a package folder into `destination_parent` as a new package named after the source's
// stem: into a temporary ".import-<id>" folder first, renamed to a free name when complete and
// removed after a failure or cancel. Returns the new package's path.
vl::Result<std::filesystem::path, Error> import_package_folder(const std::filesystem::path& source,
                                                               const std::filesystem::path& destination_parent,
                                                               CopyProgress& progress);

// Copies a folder tree (links followed) in chunks of 4 MiB. A link back to a folder on the way
// down is refused with an I/O error rather than followed forever.
vl::Result<void, Error> copy_dir_recursive(const std::filesystem::path& source,
                                           const std::filesystem::path& destination, CopyProgress& progress);

// The bytes of every file below the folder (links followed; a folder reached twice on one path
// counts once). Anything that cannot be read counts 0.
std::uint64_t dir_size(const std::filesystem::path& folder);

}  // namespace vl_project::package

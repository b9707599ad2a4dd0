#pragma once
// Saving a package into its folder: project.json is first copied to project.json.bak, then
// project.json, meta.json, recording-markers.json and data/NAME per data entry are each written
// to a temporary file beside the target and renamed over it, so every single file is either
// old or new. A save that fails half-way leaves what it wrote before the failure.

#include "vl_core/result.h"
#include "vl_project/error.h"
#include "vl_project/package.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vl_project {

// Writes the package; lastSavedAt is the moment of the save (the record keeps its own). Saves
// of one folder from several threads of this process run one after the other.
vl::Result<void, Error> save_project(const ProjectPackage& package);

// Envelope texts without meta; whole doubles become integers first.
vl::Result<std::string, Error> list_envelope_text(const std::vector<vl_json::Value>& values);
vl::Result<std::string, Error> value_envelope_text(const vl_json::Value& value);

}  // namespace vl_project

namespace vl_project::package {

// The temporary name beside `target`: its extension replaced by "tmp" (project.json ->
// project.tmp), or ".tmp" appended when it has none.
std::filesystem::path temporary_path(const std::filesystem::path& target);
// Writes `bytes` to the temporary name (failure: Io at it), then renames it over `target`
// (failure: Io at the target). The temporary file stays after either failure.
vl::Result<void, Error> write_atomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace vl_project::package

#pragma once
// A project package on disk: a folder "<name>.vorelle" whose project.json holds the project
// document. Opening reads, in this order, meta.json, project.json (through the version test
// and, for version 3, the migration), the data folder, recording-markers.json and
// recording/metadata.json. Only project.json, and metadata.json when it exists, must read;
// the others fall back silently.

#include "vl_core/result.h"
#include "vl_project/error.h"
#include "vl_project/package_meta.h"
#include "vl_project/project.h"
#include "vl_recording/metadata.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vl_project {

struct ProjectPackage {
  Project project;
  std::filesystem::path folder;  // as the caller named it
  PackageMeta meta;
  std::vector<vl_json::Value> markers;  // the recording's chapter markers, written back unchanged
  std::optional<vl_recording::RecordingMetadata> recording;
  // False when the stored document took the version 3 path with a version text of at least two
  // characters starting "3." (a bare "3" also takes that path but counts as current).
  bool stored_current = true;
  // The detected version text is shorter than two characters or does not begin "4.": the
  // project was converted from the older layout while it was read, and a save writes version 4.
  bool migrated = false;
  // meta.json is there but did not read: `meta` is a fresh description, and a save leaves the
  // stored file as it is rather than lose its createdAt and kept keys.
  bool meta_unread = false;
};

// An existing directory holding a regular file "project.json" (links followed).
bool is_project_package(const std::filesystem::path& folder);
std::filesystem::path recording_dir(const ProjectPackage& package);
// The picture a package carries of itself: "QuickLook/Preview.png" inside `package`.
std::filesystem::path preview_image_path(const std::filesystem::path& package);

// The layout version of a project document: its "version" text when that is a string, else
// "3.0.0" or "4.0.0" by the configuration's keys ("recordingCrop" marks version 3, "crop"
// version 4; a document that is no object, or neither, is version 3).
std::string detect_project_version(const vl_json::Value& document);
// The project of a document of either version, migrated when it is version 3 and fixed up.
vl::Result<Project, Error> read_project(const vl_json::Value& document);

// How the open reads the recording folder's metadata.json; the package layer's own reader by
// default, another one for callers that hold their recordings elsewhere.
using RecordingMetadataReader =
    std::function<vl::Result<vl_recording::RecordingMetadata, Error>(const std::filesystem::path& recording_folder)>;

vl::Result<ProjectPackage, Error> open_package(const std::filesystem::path& folder);
vl::Result<ProjectPackage, Error> open_package(const std::filesystem::path& folder,
                                               const RecordingMetadataReader& read_recording);

}  // namespace vl_project

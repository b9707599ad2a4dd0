#include "vl_project/package.h"

#include "vl_core/unicode.h"
#include "vl_project/envelope.h"
#include "vl_project/file_io.h"
#include "vl_project/package_files.h"
#include "vl_project/project_v3.h"

#include <algorithm>
#include <system_error>

namespace vl_project {
namespace fs = std::filesystem;
namespace {

// The document of a package file, or none when it cannot be read or is no envelope.
std::optional<vl_json::Value> optional_document(const fs::path& file) {
  auto bytes = read_file(file);
  if (!bytes) return std::nullopt;
  auto document = document_from_bytes(*bytes);
  if (!document) return std::nullopt;
  return std::move(*document);
}

// A fresh description when the file does not read; `unread` tells whether one was there.
PackageMeta read_meta_or_new(const fs::path& file, bool& unread) {
  auto meta = read_package_meta(file);
  std::error_code ec;
  unread = !meta && fs::symlink_status(file, ec).type() != fs::file_type::not_found && !ec;
  return meta ? std::move(*meta) : PackageMeta::create();
}

// Each readable envelope in the data folder, by file name, over the project's own "data". A
// ".tmp" file is what a save killed before its rename left behind: taking it in would add an
// entry of that name to the project for good. An entry the save wrote under such a name is
// still in project.json's own "data".
void lay_data_folder_over(vl_json::Object& data, const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->path().extension() != ".tmp") files.push_back(it->path());
  std::sort(files.begin(), files.end());  // the listing's order is the file system's: make it stable
  for (const fs::path& file : files)
    if (auto doc = optional_document(file)) data.insert(vl::unicode::to_valid_utf8(file.filename().native()), std::move(*doc));
}

std::vector<vl_json::Value> read_markers(const fs::path& file) {
  auto list = read_value_list(file);
  return list ? std::move(*list) : std::vector<vl_json::Value>{};
}

std::string_view major_part(std::string_view version) { return version.substr(0, version.find('.')); }

bool is_migrated(std::string_view detected_version) { return !detected_version.starts_with("4."); }

// The common case in one pass: a version 4 document that reads. Anything else (another
// version, a failure) is left to the reading through a value, which gives the failure texts.
std::optional<Project> read_current_project(std::string_view bytes) {
  auto file = vl_json::read_envelope<Project>(bytes);  // straight from the text, no value tree between
  if (!file || major_part(file->json.version) != "4") return std::nullopt;
  file->json.fix_after_read();
  return std::move(file->json);
}

}  // namespace

bool is_project_package(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  return fs::is_regular_file(folder / "project.json", ec);
}

fs::path recording_dir(const ProjectPackage& package) { return package.folder / "recording"; }

fs::path preview_image_path(const fs::path& package) { return package / "QuickLook" / "Preview.png"; }

std::string detect_project_version(const vl_json::Value& document) {
  if (!document.is_object()) return "3.0.0";
  if (const vl_json::Value* v = document.find("version"); v && v->is_string()) return std::string(v->as_string());
  if (const vl_json::Value* config = document.find("config"); config && config->is_object()) {
    if (config->find("recordingCrop")) return "3.0.0";
    if (config->find("crop")) return "4.0.0";
  }
  return "3.0.0";
}

vl::Result<Project, Error> read_project(const vl_json::Value& document) {
  const std::string version = detect_project_version(document);
  const std::string_view major = major_part(version);
  if (major != "3" && major != "4") return vl::Err(Error{Error::UnsupportedVersion{version}});
  vl::Result<Project, vl_json::Error> project = vl::Err(vl_json::Error{});
  if (major == "4") {
    project = read_project_document(document);
  } else if (auto v3 = read_project_v3_document(document)) {
    project = migrate_v3_project(std::move(*v3));
  } else {
    project = vl::Err(std::move(v3).error());
  }
  if (!project) return vl::Err(Error{Error::SuperJson{project.error().text()}});
  project->fix_after_read();
  return std::move(*project);
}

vl::Result<ProjectPackage, Error> open_package(const fs::path& folder) {
  return open_package(folder, [](const fs::path& recording_folder) -> vl::Result<vl_recording::RecordingMetadata, Error> {
    auto metadata = vl_recording::load_recording_metadata(recording_folder);
    if (!metadata) return vl::Err(Error::from(std::move(metadata).error()));
    return std::move(*metadata);
  });
}

vl::Result<ProjectPackage, Error> open_package(const fs::path& folder, const RecordingMetadataReader& read_recording) {
  if (!is_project_package(folder)) return vl::Err(Error{Error::NotAPackage{folder}});
  ProjectPackage package;
  package.folder = folder;
  package.meta = read_meta_or_new(folder / "meta.json", package.meta_unread);

  const fs::path project_file = folder / "project.json";
  auto bytes = read_file(project_file);
  if (!bytes) return vl::Err(std::move(bytes).error());
  // A document that is not text did not read as a file, whatever its JSON would say.
  if (!vl::unicode::is_valid_utf8(*bytes))
    return vl::Err(Error::io_at(project_file, std::make_error_code(std::errc::illegal_byte_sequence)));
  if (auto current = read_current_project(*bytes)) {
    package.migrated = is_migrated(current->version);
    package.project = std::move(*current);
  } else {
    auto envelope = read_envelope(*bytes);
    if (!envelope) return vl::Err(Error::json_in(project_file, std::move(envelope).error()));
    const std::string version = detect_project_version(envelope->json);
    package.stored_current = !(version.size() >= 2 && version.starts_with("3."));
    package.migrated = is_migrated(version);
    auto project = read_project(envelope->json);
    if (!project) return vl::Err(std::move(project).error());
    package.project = std::move(*project);
  }

  lay_data_folder_over(package.project.data, folder / "data");
  package.markers = read_markers(folder / "recording-markers.json");
  const fs::path recording = recording_dir(package);
  if (entry_exists(recording / "metadata.json")) {
    auto metadata = read_recording(recording);
    if (!metadata) return vl::Err(std::move(metadata).error());
    package.recording = std::move(*metadata);
  }
  return package;
}

}  // namespace vl_project

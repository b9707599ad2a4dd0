#include "vl_recording/folder/recording_files.h"

#include "vl_core/replace_file.h"
#include "vl_json/text_reader.h"
#include "vl_recording/file_names.h"
#include "vl_recording/file_read.h"
#include "vl_recording/folder/merge_routines.h"
#include "vl_recording/metadata/metadata_writer.h"

#include <algorithm>
#include <system_error>

namespace vl_recording::import {
namespace fs = std::filesystem;
namespace {

const vl_json::Value* first_recorder(const vl_json::Value& metadata, std::string_view type) {
  const vl_json::Value* recorders = metadata.find("recorders");
  if (!recorders || !recorders->is_array()) return nullptr;
  for (const vl_json::Value& entry : recorders->as_array()) {
    const vl_json::Value* t = entry.find("type");
    if (t && t->is_string() && t->as_string() == type) return &entry;
  }
  return nullptr;
}

// A session's file, when it is one plain name.
std::optional<std::string> session_file(const vl_json::Value& session) {
  const vl_json::Value* name = session.find("outputFilename");
  if (!name || !name->is_string() || !is_single_name(name->as_string())) return std::nullopt;
  return std::string(name->as_string());
}

bool is_old_media(std::string_view entry, const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    if (entry == name) return true;
    const std::string prefix = std::string(append::playlist_stem(name)) + "-";
    return entry.starts_with(prefix);
  });
}

bool is_real_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(p, ec));
}

}  // namespace

std::optional<std::string> recorder_file(const vl_json::Value& metadata, std::string_view type) {
  const vl_json::Value* recorder = first_recorder(metadata, type);
  if (!recorder) return std::nullopt;
  const vl_json::Value* sessions = recorder->find("sessions");
  if (!sessions || !sessions->is_array() || sessions->as_array().empty()) return std::nullopt;
  return session_file(sessions->as_array().front());
}

vl::Result<RecordingFiles, RecordingError> recording_files(const vl_json::Value& metadata) {
  const vl_json::Value* display = first_recorder(metadata, "display");
  if (!display) return vl::Err(RecordingError::invalid_config("the recording has no screen video"));
  const vl_json::Value* sessions = display->find("sessions");
  if (!sessions || !sessions->is_array() || sessions->as_array().size() != 1)
    return vl::Err(RecordingError::invalid_config("a recording that was paused and resumed cannot be extended yet"));
  std::optional<std::string> screen = session_file(sessions->as_array().front());
  if (!screen) return vl::Err(RecordingError::invalid_config("the screen video has no file"));
  RecordingFiles files{std::move(*screen), recorder_file(metadata, "microphone"),
                       recorder_file(metadata, "systemAudio"), recorder_file(metadata, "camera")};
  if (!files.camera) files.camera = recorder_file(metadata, "webcam");
  return files;
}

ReplacedFiles::ReplacedFiles(fs::path target, std::vector<std::string> moved_in, std::vector<std::string> set_aside)
    : target_(std::move(target)), moved_in_(std::move(moved_in)), set_aside_(std::move(set_aside)) {}

ReplacedFiles::ReplacedFiles(ReplacedFiles&& other) noexcept
    : target_(std::move(other.target_)),
      moved_in_(std::move(other.moved_in_)),
      set_aside_(std::move(other.set_aside_)),
      settled_(std::exchange(other.settled_, true)) {}

ReplacedFiles::~ReplacedFiles() { put_back(); }

void ReplacedFiles::keep() {
  if (settled_) return;
  settled_ = true;
  std::error_code ignored;
  fs::remove_all(target_ / kBackupFolder, ignored);
}

void ReplacedFiles::put_back() {
  if (settled_) return;
  settled_ = true;
  std::error_code ignored;
  for (const std::string& name : moved_in_) fs::remove_all(target_ / name, ignored);
  const fs::path backup = target_ / kBackupFolder;
  for (const std::string& name : set_aside_) fs::rename(backup / name, target_ / name, ignored);
  fs::remove_all(backup, ignored);
}

vl::Result<ReplacedFiles, RecordingError> replace_files(const fs::path& target, const fs::path& source,
                                                         const std::vector<std::string>& names) {
  std::error_code ec;
  // The new entries, and whether each is a folder.
  std::vector<std::pair<std::string, bool>> incoming;
  for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec))
    incoming.emplace_back(it->path().filename().string(), is_real_folder(it->path()));
  if (ec) return vl::Err(RecordingError::io_at(source, ec));

  std::vector<std::string> outgoing;
  for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == kBackupFolder) continue;
    const bool folder = is_real_folder(it->path());
    // An entry of another kind where a new one goes stays, and that move fails.
    const bool replaced = std::any_of(incoming.begin(), incoming.end(),
                                      [&](const auto& in) { return in.first == name && in.second == folder; });
    if (replaced || (!folder && is_old_media(name, names))) outgoing.push_back(name);
  }
  if (ec) return vl::Err(RecordingError::io_at(target, ec));

  // A backup left by an operation that never finished holds nothing this one needs.
  const fs::path backup = target / kBackupFolder;
  fs::remove_all(backup, ec);
  if (ec || !fs::create_directory(backup, ec)) return vl::Err(RecordingError::io_at(backup, ec));
  std::vector<std::string> set_aside, moved_in;
  auto fail = [&](const fs::path& at) {
    std::error_code ignored;
    for (const std::string& name : moved_in) fs::rename(target / name, source / name, ignored);
    ReplacedFiles undo(target, {}, std::move(set_aside));
    undo.put_back();
    return RecordingError::io_at(at, ec);
  };
  for (const std::string& name : outgoing) {
    fs::rename(target / name, backup / name, ec);
    if (ec) return vl::Err(fail(target / name));
    set_aside.push_back(name);
  }
  for (const auto& in : incoming) {
    fs::rename(source / in.first, target / in.first, ec);
    if (ec) return vl::Err(fail(target / in.first));
    moved_in.push_back(in.first);
  }
  fs::remove_all(source, ec);
  return ReplacedFiles(target, std::move(moved_in), std::move(set_aside));
}

vl::Result<vl_json::Value, RecordingError> read_metadata_json(const fs::path& folder) {
  auto text = read_file(folder / "metadata.json");
  if (!text) {
    const auto* io = std::get_if<RecordingError::Io>(&text.error().kind);
    return vl::Err(io ? RecordingError{*io} : RecordingError{RecordingError::File{std::move(text).error()}});
  }
  auto metadata = vl_json::parse(*text);
  if (!metadata) return vl::Err(RecordingError::json(std::move(metadata).error()));
  return std::move(*metadata);
}

vl::Result<void, RecordingError> write_metadata_json(const fs::path& folder, const vl_json::Value& metadata) {
  const fs::path file = folder / "metadata.json";
  if (std::error_code ec = vl::replace_file(file, metadata::metadata_text(metadata)))
    return vl::Err(RecordingError::io_at(file, ec));
  return {};
}

}  // namespace vl_recording::import

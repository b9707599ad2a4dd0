#pragma once
// The media files of a recording as its metadata.json names them, and their replacement by the
// files a join, an append or a shortening made in a work folder. The replacement keeps the old
// files in a backup folder inside the recording folder until the new metadata.json is written,
// so a failure at any step puts the recording back as it was.

#include "vl_core/result.h"
#include "vl_json/value.h"
#include "vl_recording/error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_recording::import {

// Names relative to the recording folder, each one plain name (a name that would lead outside
// the folder counts as missing).
struct RecordingFiles {
  std::string screen;  // the only session of the first "display" recorder
  std::optional<std::string> microphone;
  std::optional<std::string> system_audio;
  std::optional<std::string> camera;  // a "camera" recorder's, else a "webcam" one's
  friend bool operator==(const RecordingFiles&, const RecordingFiles&) = default;
};

// The "outputFilename" of the first session of the first recorder of exactly this type; a later
// recorder of the type is never consulted.
std::optional<std::string> recorder_file(const vl_json::Value& metadata, std::string_view type);

// InvalidConfig "the recording has no screen video", "a recording that was paused and resumed
// cannot be extended yet" (not exactly one screen session) or "the screen video has no file".
vl::Result<RecordingFiles, RecordingError> recording_files(const vl_json::Value& metadata);

// The backup folder's name inside the recording folder.
inline constexpr std::string_view kBackupFolder = ".replaced";

// The old media set aside by replace_files. keep() makes the replacement final and drops the
// backup; without it (a later step failed) the destructor puts the old files back.
class ReplacedFiles {
 public:
  ReplacedFiles(std::filesystem::path target, std::vector<std::string> moved_in, std::vector<std::string> set_aside);
  ReplacedFiles(ReplacedFiles&& other) noexcept;
  ReplacedFiles& operator=(ReplacedFiles&&) = delete;
  ~ReplacedFiles();

  void keep();
  // Removes what was moved in and moves the old files back; best effort.
  void put_back();

 private:
  std::filesystem::path target_;
  std::vector<std::string> moved_in_;
  std::vector<std::string> set_aside_;
  bool settled_ = false;
};

// Moves every entry of `source` into `target` in place of the old media: the files named in
// `names` and, for a playlist, every file beginning with its stem and "-" (its segments), and
// entries of the same name and kind as a moved-in one, all go to the backup folder first. Then
// `source` is removed. Any failure puts everything back and is Io at the folder or path
// concerned; `source` is then left for the caller.
vl::Result<ReplacedFiles, RecordingError> replace_files(const std::filesystem::path& target,
                                                         const std::filesystem::path& source,
                                                         const std::vector<std::string>& names);

// metadata.json of the folder as a value, every key in its order: Io at the file when it cannot
// be read, Json when it is not JSON.
vl::Result<vl_json::Value, RecordingError> read_metadata_json(const std::filesystem::path& folder);

// metadata.json of the folder in the two-space pretty form, replaced whole (never torn); Io at the
// file when it cannot be.
vl::Result<void, RecordingError> write_metadata_json(const std::filesystem::path& folder,
                                                     const vl_json::Value& metadata);

}  // namespace vl_recording::import

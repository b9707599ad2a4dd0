#pragma once
// What the agent's tools need beyond their copy of the project: option lists, presets, photo and
// music search, files copied into the project, frames and motion of the recording, narration.
// The application implements it once and makes one per turn; only the turn's worker calls it,
// one call at a time. Every operation but options() answers its value or an error text.

#include "vl_core/result.h"
#include "vl_json/value.h"
#include "vl_project/media.h"
#include "vl_project/project.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_agent {

// A stretch of the recording with one motion level: 0 still, 1 small, 2 large.
struct MotionSection {
  double start_ms = 0;
  double end_ms = 0;
  std::uint8_t level = 0;
  friend bool operator==(const MotionSection&, const MotionSection&) = default;
};

// A voice-over file the host wrote and how long it plays.
struct NarrationTake {
  std::string file;
  double duration_ms = 0;
  friend bool operator==(const NarrationTake&, const NarrationTake&) = default;
};

template <class T>
using HostResult = vl::Result<T, std::string>;

class Host {
 public:
  virtual ~Host() = default;

  // A fresh copy of the options the host was made with; never fails.
  virtual vl_json::Value options() = 0;
  // Applies the saved preset of that name (trimmed, ASCII case ignored) to `project`.
  virtual HostResult<void> apply_preset(std::string_view name, vl_project::Project& project) = 0;
  // [{"id", "description", "author", "color"}], kept for use_photo for the rest of the turn.
  virtual HostResult<vl_json::Value> search_photos(std::string_view query) = 0;
  virtual HostResult<vl_json::Value> use_photo(std::string_view id) = 0;
  // [{"id", "name", "artist", "seconds", "license"}], added to the tracks use_music accepts.
  virtual HostResult<vl_json::Value> search_music(std::string_view query, bool instrumental) = 0;
  // {"fileName", "name", "artist", "credit"} of the track now in the project's assets folder.
  virtual HostResult<vl_json::Value> use_music(std::string_view id) = 0;
  // {"name", "favorite", ...} of the track.
  virtual HostResult<vl_json::Value> favorite_music(std::string_view track, bool favorite) = 0;
  // The name of the file now in the project's assets folder.
  virtual HostResult<std::string> import_link(std::string_view url) = 0;
  virtual HostResult<std::string> import_path(std::string_view path) = 0;
  virtual HostResult<std::vector<MotionSection>> measure_motion() = 0;
  // One JPEG per time, in order; the first time without a frame fails the whole call.
  virtual HostResult<std::vector<std::string>> frames_at(const std::vector<double>& times_ms) = 0;
  // The media item of the file now copied into the project's media folder; the project is not
  // changed.
  virtual HostResult<vl_project::MediaItem> probe_file(std::string_view path) = 0;
  virtual HostResult<vl_project::MediaItem> import_overlay(std::string_view svg) = 0;
  virtual HostResult<NarrationTake> speak(std::string_view text, std::string_view voice, double speed,
                                          const std::optional<std::string>& language) = 0;
};

}  // namespace vl_agent

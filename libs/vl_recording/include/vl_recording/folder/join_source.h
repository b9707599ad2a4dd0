#pragma once
// A recording read for joining: what the join, its layout and the merge of its metadata read of
// one recording folder.

#include "vl_core/result.h"
#include "vl_json/value.h"
#include "vl_recording/error.h"
#include "vl_recording/folder/merge_routines.h"
#include "vl_recording/geometry_records.h"
#include "vl_recording/session_extensions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_recording::merge {

// What the join reads of the screen video's probe.
struct ScreenVideo {
  double duration_ms = 0;
  double fps = 0;
  std::uint32_t width = 0;  // pixels
  std::uint32_t height = 0;
  friend bool operator==(const ScreenVideo&, const ScreenVideo&) = default;
};
// Reads the picture of a video file; the media library lies above this one, so the caller
// hands its prober in.
using ScreenProbe = std::function<vl::Result<ScreenVideo, RecordingError>(const std::filesystem::path&)>;

// A media file of a recording and where it starts, in ms after the screen session's start.
struct MediaFile {
  std::string name;
  double offset_ms = 0;
  friend bool operator==(const MediaFile&, const MediaFile&) = default;
};

struct JoinSource {
  std::filesystem::path folder;
  std::string screen_file;               // the screen session's "outputFilename", one plain name
  ScreenVideo video;                     // of folder / screen_file
  std::vector<BoundsMove> bounds_moves;  // by time
  std::vector<Part> parts;               // by startMs
  vl_json::Value metadata;               // the whole metadata.json, keys in their order
  vl_json::Value session;                // the screen recorder's only session
  double session_start_ms = 0;           // its "processTimeStartMs", 0 when not a number
  Rect screen_rect;                      // the captured area, in points

  // The Unix time in ms the recording began at: the first top-level session's "unixStartMs",
  // else the screen session's, else 0.
  double start_unix_ms() const;
  // One above the highest channel number of the recorder ids; 2 when none has one.
  std::uint64_t next_channel() const;
  // The first session's file of the first recorder of one of `types` that has a session, when
  // it is one plain name of a regular file in the folder (a link does not count).
  std::optional<MediaFile> media_file(std::initializer_list<std::string_view> types) const;
};

// Reads metadata.json and probes the screen video. Io at metadata.json, Json, InvalidConfig
// "the recording has no screen video" (no display or window recorder), "a recording that was
// paused and resumed cannot be joined yet" (not exactly one screen session), "the screen video
// has no file" (no outputFilename that is one plain name), or the probe's error.
vl::Result<JoinSource, RecordingError> load_join_source(const std::filesystem::path& folder, const ScreenProbe& probe);

// A copy of the first recorder entry of one of `types` whose "sessions" is a non-empty array.
std::optional<vl_json::Value> find_recorder(const JoinSource& source, std::initializer_list<std::string_view> types);

// What the layout of the join reads of a source.
JoinScreen join_screen(const JoinSource& source);

}  // namespace vl_recording::merge

#pragma once
// Whole input event files and cursors.json of a finished recording, read and written as lists of
// raw JSON values (every key kept in its order), and the cut of a recording's events at a time.
// The written form is the input recorder's: "[\n", one compact element per line, "\n]".

#include "vl_core/result.h"
#include "vl_json/value.h"
#include "vl_recording/error.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vl_recording::merge {

struct EventFileKind {
  std::string_view session_key;   // the input session's key that names the file
  std::string_view default_name;  // for a session that names none
};
// Always taken in this order.
inline constexpr std::array<EventFileKind, 3> EVENT_FILES{{
    {"mouseMovesFilename", "mousemoves-0.json"},
    {"mouseClicksFilename", "mouseclicks-0.json"},
    {"keyStrokesFilename", "keystrokes-0.json"},
}};

// A missing file (or a folder on its path missing) is an empty list; an empty or blank file is
// not, it fails to parse.
vl::Result<std::vector<vl_json::Value>, RecordingError> read_events(const std::filesystem::path& path);
// Creates the file or replaces its contents.
vl::Result<void, RecordingError> write_events(const std::filesystem::path& path,
                                              const std::vector<vl_json::Value>& events);

// Writes into `destination`, under the source's names, the input session's event files holding
// only the events before the input start (or else the screen's start) plus `kept_ms`. Kinds whose
// file is not named, not a single plain name or not a regular file in `source` are skipped; so is
// everything when the metadata has no input recorder or no start.
vl::Result<void, RecordingError> cut_input_events(const std::filesystem::path& source,
                                                  const std::filesystem::path& destination,
                                                  const vl_json::Value& metadata, double kept_ms);

}  // namespace vl_recording::merge

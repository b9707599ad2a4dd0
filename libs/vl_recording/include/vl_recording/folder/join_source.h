#pragma once
// A recording read for joining: what the join, its layout and the merge of its metadata read of
// one recording folder.

#include "vl_json/value.h"
#include "vl_recording/geometry_records.h"
#include "vl_recording/session_extensions.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_recording::merge {

struct JoinSource {
  std::filesystem::path folder;
  std::string screen_file;  // the screen session's "outputFilename"
  double duration_ms = 0;   // the screen video's length
  std::vector<BoundsMove> bounds_moves;  // by time
  std::vector<Part> parts;               // by startMs
  vl_json::Value metadata;               // the whole metadata.json, keys in their order
  vl_json::Value session;                // the screen recorder's only session
  double session_start_ms = 0;           // its "processTimeStartMs", 0 when not a number
  Rect screen_rect;                      // the captured area, in points
};

// A copy of the first recorder entry of one of `types` whose "sessions" is a non-empty array.
std::optional<vl_json::Value> find_recorder(const JoinSource& source, std::initializer_list<std::string_view> types);

}  // namespace vl_recording::merge

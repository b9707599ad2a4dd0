#pragma once
// cursors.json (the descriptions of a recording's cursor images) and the canonical JSON form
// every file of a recording folder is written in: keys sorted by their bytes at every level,
// whole floating-point numbers below 9e15 written as integers.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "vl_core/result.h"
#include "vl_project/json/value.h"
#include "vl_project/value_records.h"

namespace vl_recording::cursor {

// One cursor image of the cursors folder (its PNG is "<id>.png"). Sizes are in points.
struct CursorInfo {
  std::string id;
  vl_project::Point hot_spot;
  double width = 0;   // standardSize
  double height = 0;  // standardSize
  bool system_cursor = false;
  vl_project::json::Object extra;  // keys kept from a file that this program does not know
  friend bool operator==(const CursorInfo&, const CursorInfo&) = default;
};

// The text of cursors.json: "[\n", the entries as canonical compact objects joined by ",\n",
// then "\n]".
std::string cursors_json_text(const std::vector<CursorInfo>& cursors);

// Writes cursors.json in `cursors_folder`: through a temporary file renamed over the old one,
// so a reader never sees a half-written file.
[[nodiscard]] vl::Result<void, std::error_code> write_cursors_json(const std::filesystem::path& cursors_folder,
                                                                   const std::vector<CursorInfo>& cursors);

}  // namespace vl_recording::cursor

namespace vl_recording::metadata {

// The canonical form of `value` (see above); arrays keep their order.
vl_project::json::Value sort_json_keys(vl_project::json::Value value);

// {"x", "y", "width", "height"} in that order; a field that is not finite becomes null.
vl_project::json::Value rect_value(const vl_project::Rect& rect);

// A session's cursorsInfoFile when it is a text, else "cursors.json".
std::string cursors_info_file(const vl_project::json::Object& session);

}  // namespace vl_recording::metadata

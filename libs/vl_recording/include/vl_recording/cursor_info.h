#pragma once
// cursors.json of a recording folder: one entry per stored cursor picture, the picture being
// "cursors/<id>.png" in the folder.

#include "vl_core/result.h"
#include "vl_recording/file_error.h"
#include "vl_json/record.h"
#include "vl_recording/geometry_records.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vl_recording {

struct CursorInfo {
  std::string id;
  Point hot_spot;      // in logical points
  Size standard_size;  // in logical points
  bool system_cursor = false;
  vl_json::Object extra;
  friend bool operator==(const CursorInfo&, const CursorInfo&) = default;
};

// The entries of the folder's cursors.json; Io or Json errors carry its path.
vl::Result<std::vector<CursorInfo>, FileError> load_cursors(const std::filesystem::path& folder);
// "cursors/<id>.png" in the folder, refusing an id that leads outside it.
vl::Result<std::filesystem::path, FileError> cursor_image_path(const std::filesystem::path& folder, std::string_view id);

}  // namespace vl_recording

namespace vl_json {

template <>
struct RecordSpec<vl_recording::CursorInfo> {
  using C = vl_recording::CursorInfo;
  static constexpr std::string_view name = "CursorInfo";
  static constexpr auto extra = &C::extra;
  static constexpr auto fields = vl_json::Fields{
      required("id", &C::id),
      required("hotSpot", &C::hot_spot),
      required("standardSize", &C::standard_size),
      defaulted("systemCursor", &C::system_cursor, [] { return false; }),
  };
};

}  // namespace vl_json

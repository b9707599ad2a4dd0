#pragma once
// cursors.json of a recording folder: one entry per stored cursor picture, the picture being
// "cursors/<id>.png" in the folder.

#include "vl_core/result.h"
#include "vl_project/error.h"
#include "vl_json/record.h"
#include "vl_project/value_records.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vl_project::recording {

struct CursorInfo {
  std::string id;
  Point hot_spot;      // in logical points
  Size standard_size;  // in logical points
  bool system_cursor = false;
  json::Object extra;
  friend bool operator==(const CursorInfo&, const CursorInfo&) = default;
};

// The entries of the folder's cursors.json; Io or Json errors carry its path.
vl::Result<std::vector<CursorInfo>, Error> load_cursors(const std::filesystem::path& folder);
// "cursors/<id>.png" in the folder, refusing an id that leads outside it.
vl::Result<std::filesystem::path, Error> cursor_image_path(const std::filesystem::path& folder, std::string_view id);

}  // namespace vl_project::recording

namespace vl_project::json {

template <>
struct RecordSpec<Size> {
  static constexpr std::string_view name = "Size";
  static constexpr auto fields = std::tuple{required("width", &Size::width), required("height", &Size::height)};
};

template <>
struct RecordSpec<recording::CursorInfo> {
  using C = recording::CursorInfo;
  static constexpr std::string_view name = "CursorInfo";
  static constexpr auto extra = &C::extra;
  static constexpr auto fields = std::tuple{
      required("id", &C::id),
      required("hotSpot", &C::hot_spot),
      required("standardSize", &C::standard_size),
      defaulted("systemCursor", &C::system_cursor, [] { return false; }),
  };
};

}  // namespace vl_project::json

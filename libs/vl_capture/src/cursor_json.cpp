/*
 * Builds the JSON text that describes recorded cursors and writes it to a file. Entries are put in
 * key order with whole numbers as integers before printing, so the same cursors in the same order
 * give the same text. The file is written under a temporary name and then renamed, so a failed
 * write leaves the earlier one in place.
 */
#include "vl_capture/cursor_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "vl_project/json/print.h"

namespace vl_recording::metadata {

using vl_project::json::Array;
using vl_project::json::Member;
using vl_project::json::Object;
using vl_project::json::Value;

// Works through nested values and returns the rebuilt tree; arrays keep their order, as it carries
// meaning.
Value sort_json_keys(Value value) {
  if (value.is_double()) {
    const double f = value.as_double();
    // 3.0 becomes 3, while 2.5 stays a double. The bound lies just under 2^53, up to which a
    // double holds whole numbers exactly, and it also turns away NaN and infinity, which must not
    // be cast to an integer.
    if (std::fabs(f) < 9e15 && f - std::trunc(f) == 0) return Value(static_cast<long long>(f));
    return value;
  }
  if (value.is_array()) {
    for (Value& element : value.as_array()) element = sort_json_keys(std::move(element));
    return value;
  }
  if (!value.is_object()) return value;
  std::vector<Member> members(std::make_move_iterator(value.as_object().begin()),
                              std::make_move_iterator(value.as_object().end()));
  std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.key < b.key; });
  Object sorted;
  sorted.reserve(members.size());
  for (Member& m : members) sorted.insert(std::move(m.key), sort_json_keys(std::move(m.value)));
  return Value(std::move(sorted));
}

Value rect_value(const vl_project::Rect& rect) {
  // JSON has no way to write NaN or infinity, so such a side becomes an empty Value.
  const auto number = [](double v) { return std::isfinite(v) ? Value(v) : Value(); };
  return Value(Object{{"x", number(rect.x)}, {"y", number(rect.y)}, {"width", number(rect.width)},
                      {"height", number(rect.height)}});
}

// A missing entry, or one that is not a string, falls back to the name write_cursors_json uses.
std::string cursors_info_file(const Object& session) {
  const Value* v = session.get("cursorsInfoFile");
  if (v && v->is_string()) return std::string(v->as_string());
  return "cursors.json";
}

}  // namespace vl_recording::metadata

namespace vl_recording::cursor {

using vl_project::json::Object;
using vl_project::json::Value;

namespace {

Value entry_value(const CursorInfo& c) {
  Object o{{"id", Value(c.id)},
           {"hotSpot", Value(Object{{"x", Value(c.hot_spot.x)}, {"y", Value(c.hot_spot.y)}})},
           {"standardSize", Value(Object{{"width", Value(c.width)}, {"height", Value(c.height)}})},
           {"systemCursor", Value(c.system_cursor)}};
  // Extra members join before the sort, so they end up among the known keys in order.
  for (const auto& m : c.extra) o.insert(m.key, m.value);
  return metadata::sort_json_keys(Value(std::move(o)));
}

}  // namespace

// Puts one cursor on each line. An empty list gives the brackets with a blank line between them.
std::string cursors_json_text(const std::vector<CursorInfo>& cursors) {
  std::string text = "[\n";
  for (std::size_t i = 0; i < cursors.size(); ++i) {
    if (i > 0) text.append(",\n");
    text.append(vl_project::json::print_compact(entry_value(cursors[i])));
  }
  text.append("\n]");
  return text;
}

// The folder must exist already. The temporary file sits beside the target, so the rename stays on
// one file system and replaces the old file in one step.
vl::Result<void, std::error_code> write_cursors_json(const std::filesystem::path& cursors_folder,
                                                     const std::vector<CursorInfo>& cursors) {
  const std::string text = cursors_json_text(cursors);
  const std::filesystem::path target = cursors_folder / "cursors.json";
  std::filesystem::path temp = target;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return vl::Err(std::make_error_code(std::errc::io_error));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Pushes the buffered text out before the stream is tested, so that a full disk shows up here
    // and not after the rename. The block then closes the file.
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return vl::Err(std::make_error_code(std::errc::io_error));
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    // A failed clean-up must not hide the error that led to it, so it has its own code.
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return vl::Err(ec);
  }
  return {};
}

}  // namespace vl_recording::cursor

/*
 * Reads optional extras from a recorder entry's configuration and answers which of them applies at
 * a given time. An absent or unreadable key gives an empty result, so callers get no error to
 * handle. The moves and parts are returned sorted by time, and the two lookups at the end search
 * with the same ordering, so they must be given lists sorted that way.
 */
#include "vl_recording/session_extensions.h"

#include "vl_core/total_order.h"
#include "vl_json/fixed_array.h"
#include "vl_recording/display_configuration.h"

#include <algorithm>

namespace vl_recording {
namespace {

// The key's value read as T, or the empty T when it is absent or does not read.
template <class T>
T read_key_or_empty(const RecorderEntry& entry, std::string_view key) {
  const vl_json::Value* v = vl_json::object_get(entry.configuration, key);
  if (!v) return T{};
  auto read = vl_json::read_value<T>(*v);
  if (!read) return T{};
  return std::move(*read);
}

}  // namespace

std::optional<Rect> crop_rect(const RecorderEntry& entry) { return read_key_or_empty<std::optional<Rect>>(entry, kCropRectKey); }

std::vector<BoundsMove> bounds_moves(const RecorderEntry& entry) {
  std::vector<BoundsMove> moves;
  for (const auto& [t, x, y] : read_key_or_empty<std::vector<std::array<double, 3>>>(entry, kBoundsMovesKey))
    moves.push_back(BoundsMove{t, x, y});
  // The sort is stable, so moves with equal times keep their stored order and area_corner_at picks
  // the last of them.
  vl::stable_sort_by_total_order(moves, &BoundsMove::time_ms);
  return moves;
}

std::vector<Part> display_parts(const RecorderEntry& entry) {
  auto parts = read_key_or_empty<std::vector<Part>>(entry, "vlParts");
  vl::stable_sort_by_total_order(parts, &Part::start_ms);
  return parts;
}

std::vector<AppendedRange> appended_ranges(const RecorderEntry& entry) {
  const vl_json::Value* v = vl_json::object_get(entry.configuration, "vlAppended");
  if (!v || !v->is_array()) return {};
  std::vector<AppendedRange> ranges;
  for (const vl_json::Value& item : v->as_array()) {
    auto pair = vl_json::value_as_number_pair(item);
    // One item that is not a pair of numbers empties the whole result: [[1,2],"x"] gives no ranges
    // at all.
    if (!pair) return {};
    ranges.push_back({pair->first, pair->second});
  }
  return ranges;
}

Point area_corner_at(const std::vector<BoundsMove>& sorted_moves, double t, Point capture_corner) {
  // Finds the first move after t, so the one before it is in force. With moves at 100 and 200, t =
  // 200 gives the second, t = 150 the first and t = 50 the capture corner.
  auto after = std::upper_bound(sorted_moves.begin(), sorted_moves.end(), t,
                                [](double time, const BoundsMove& m) { return vl::total_order_less(time, m.time_ms); });
  if (after == sorted_moves.begin()) return capture_corner;
  const BoundsMove& m = *std::prev(after);
  return {m.x, m.y};
}

Rect part_region_at(const std::vector<Part>& sorted_parts, double t) {
  if (sorted_parts.empty()) return {0, 0, 1, 1};
  auto after = std::upper_bound(sorted_parts.begin(), sorted_parts.end(), t,
                                [](double time, const Part& p) { return vl::total_order_less(time, p.start_ms); });
  // Before the first part its region already applies, so there is no fallback argument as in
  // area_corner_at.
  return after == sorted_parts.begin() ? sorted_parts.front().rect01 : std::prev(after)->rect01;
}

}  // namespace vl_recording

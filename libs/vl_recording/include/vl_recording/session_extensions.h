#pragma once
// The program's own keys on the display recorder's configuration: "cropRect", "vlBoundsMoves",
// "vlParts" and "vlAppended". The readers are lenient: an absent key or a value of the wrong
// shape reads as the empty result, without a message.

#include "vl_json/record.h"
#include "vl_recording/metadata.h"
#include "vl_recording/geometry_records.h"

#include <optional>
#include <vector>

namespace vl_recording {

// From time_ms on (process clock), the captured area's top-left corner is at (x, y).
struct BoundsMove {
  double time_ms = 0;
  double x = 0;
  double y = 0;
  friend bool operator==(const BoundsMove&, const BoundsMove&) = default;
};

// From display-video time start_ms on, the picture fills rect01 of the frame (fractions 0..1).
struct Part {
  double start_ms = 0;
  Rect rect01;
  friend bool operator==(const Part&, const Part&) = default;
};

// A stretch of the display video, [start_ms, start_ms + length_ms), taken from an appended file.
struct AppendedRange {
  double start_ms = 0;
  double length_ms = 0;
  friend bool operator==(const AppendedRange&, const AppendedRange&) = default;
};

std::optional<Rect> crop_rect(const RecorderEntry& entry);
// Sorted by time_ms; equal times keep their order in the file.
std::vector<BoundsMove> bounds_moves(const RecorderEntry& entry);
// Sorted by start_ms; equal starts keep their order in the file.
std::vector<Part> display_parts(const RecorderEntry& entry);
// In file order.
std::vector<AppendedRange> appended_ranges(const RecorderEntry& entry);

// The captured area's top-left corner at process time t: the last move at or before t, else
// `capture_corner` (the corner of the capture rectangle).
Point area_corner_at(const std::vector<BoundsMove>& sorted_moves, double t, Point capture_corner);
// The part in force at display-video time t: the last one starting at or before t, else the
// first; the whole frame without parts.
Rect part_region_at(const std::vector<Part>& sorted_parts, double t);

}  // namespace vl_recording

namespace vl_json {

// A part as an object {"startMs", "rect01"} or as the array [startMs, rect01].
template <>
struct RecordSpec<vl_recording::Part> {
  static constexpr std::string_view name = "Part";
  static constexpr auto fields =
      vl_json::Fields{required("startMs", &vl_recording::Part::start_ms), required("rect01", &vl_recording::Part::rect01)};
};

}  // namespace vl_json

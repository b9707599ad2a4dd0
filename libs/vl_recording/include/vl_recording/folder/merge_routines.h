#pragma once
// Small reads of a recording's metadata document (an untyped value) and the layout of a joined
// recording, shared by the join, append and import of recordings.

#include "vl_json/value.h"
#include "vl_recording/session_extensions.h"
#include "vl_recording/geometry_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl_recording::merge {

using vl_recording::Part;

// The channel number of a recorder entry's id: "channel-12-camera" gives 12. Every leading
// "channel-" is dropped, the text up to the next hyphen must be a decimal u64 (optional "+").
std::optional<std::uint64_t> recorder_channel(const vl_json::Value& entry);
// The value read as a Rect (object or array of four), when its width and height are above 0.
std::optional<Rect> positive_rect(const vl_json::Value& value);
// "cursorImagesFolder" of the first recorder whose type is "cursor", when it is a string.
std::optional<std::string> cursor_images_folder(const vl_json::Value& document);
inline std::string DEFAULT_CURSORS_INFO_FILE() { return "cursors.json"; }

struct RecordingSummary {
  std::uint32_t width = 0;  // picture size in pixels
  std::uint32_t height = 0;
  std::vector<Part> parts;
  double duration_ms = 0;
  std::pair<double, double> bounds_size;  // logical units, or the picture size without bounds or crop
};

// A content rectangle as fractions of a recording's own picture: (0, 0) and (1, 1) is all of it.
struct ContentRect {
  std::pair<double, double> origin{0, 0};
  std::pair<double, double> size{1, 1};
  friend bool operator==(const ContentRect&, const ContentRect&) = default;
};

struct JoinLayout {
  std::optional<std::vector<Part>> parts;  // none: the pictures match and need no parts
  std::uint32_t canvas_width = 0;
  std::uint32_t canvas_height = 0;
  std::pair<double, double> first;   // the canvas (no parts) or B's picture size
  std::pair<double, double> second;  // A's bounds size per picture pixel
  friend bool operator==(const JoinLayout&, const JoinLayout&) = default;
};

// B joined after A.
JoinLayout join_layout(const RecordingSummary& a, const RecordingSummary& b, const ContentRect& a_content,
                       const ContentRect& b_content);

}  // namespace vl_recording::merge

namespace vl_recording::import {

// Adds `ms` to durationMs, processTimeEndMs and unixEndMs where they are numbers (written as a
// float, null when not finite); each keeps its place, a missing one is not added.
void extend_session_end(vl_json::Value& session, double ms);

}  // namespace vl_recording::import

namespace vl_recording::append {

// Keeps the objects whose "startMs" is a number below `ms`.
void markers_before(std::vector<vl_json::Value>& markers, double ms);
// The arrays whose first element is a number below `ms`.
std::vector<vl_json::Value> entries_before(std::vector<vl_json::Value> entries, double ms);
// The text without every trailing ".m3u8".
std::string_view playlist_stem(std::string_view name);

struct CommandOutput {
  std::string stdout_bytes;
  std::string stderr_bytes;
};
// The error output as UTF-8 (bad sequences as U+FFFD), white space trimmed at both ends.
std::string command_error_text(CommandOutput output);

}  // namespace vl_recording::append

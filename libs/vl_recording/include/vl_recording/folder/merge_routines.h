#pragma once
// Small reads of a recording's metadata document (an untyped value) and the layout of a joined
// recording, shared by the join, append and import of recordings.

#include "vl_core/result.h"
#include "vl_json/value.h"
#include "vl_recording/error.h"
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
// 1 + the highest channel number among the recorder ids of a metadata document, or 2 when no id
// has one: the channel a recorder added to the recording takes.
std::uint64_t next_channel(const vl_json::Value& metadata);
// A join or an append writes its keys into the screen recorder's "configuration": refused,
// before anything is written, unless that is an object or is yet to be made (absent or null).
// InvalidConfig "the screen recorder's configuration is not an object".
vl::Result<void, RecordingError> check_configuration_object(const vl_json::Value& recorder);
// The value read as a Rect (object or array of four), when its width and height are above 0.
std::optional<Rect> positive_rect(const vl_json::Value& value);
// "cursorImagesFolder" of the first recorder whose type is "cursor", when it is one plain name.
std::optional<std::string> cursor_images_folder(const vl_json::Value& document);
inline std::string DEFAULT_CURSORS_INFO_FILE() { return "cursors.json"; }

// What the layout of a join needs of one recording's screen (the second's size only).
struct JoinScreen {
  std::uint32_t width = 0;  // the screen video's pixels
  std::uint32_t height = 0;
  double duration_ms = 0;
  std::vector<Part> parts;  // vlParts; none: one part, all of the frame
  Rect screen_rect;         // the captured screen area, in points
};

struct JoinLayout {
  std::optional<std::vector<Part>> parts;  // none: the pictures match and need no parts
  std::uint32_t width = 0;                 // the joined frame, both even
  std::uint32_t height = 0;
  std::pair<double, double> second_offset{0, 0};  // the second picture in the joined frame
  std::pair<double, double> second_size{0, 0};
  std::pair<double, double> points_per_pixel{0, 0};  // of the first screen
  friend bool operator==(const JoinLayout&, const JoinLayout&) = default;
};

// The second recording joined after the first. The crops are fractions of each frame; when the
// screens' aspects agree within 1 %, the crops are equal and the first has no parts, the second
// picture is scaled into the first's frame; otherwise the frame holds both pictures at its
// top-left corner and the parts say where the picture is from which time on.
JoinLayout join_layout(const JoinScreen& first, const JoinScreen& second, const Rect& first_crop,
                       const Rect& second_crop);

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

#pragma once
// Small pieces the join of two recordings builds its ffmpeg inputs and new recorder entries with.

#include "vl_json/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vl_recording::merge {

// The lavfi source of a black picture for a recording without a camera: 30 frames a second,
// the length in seconds with three decimals.
std::string black_video(std::uint32_t width, std::uint32_t height, double seconds);
// The stem a camera file's joined playlist is named after: the name without its last extension,
// then without every trailing "-0" ("channel-3-camera-0.mp4" gives "channel-3-camera").
std::string camera_stem(std::string_view file_name);
// A copy of the entry's "configuration", or null.
vl_json::Value configuration_of(const vl_json::Value& entry);
// The entry's "type" when it is a text.
std::optional<std::string> type_of(const vl_json::Value& entry);

}  // namespace vl_recording::merge

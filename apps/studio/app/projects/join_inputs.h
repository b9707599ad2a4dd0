#pragma once
// Small pieces the recording join, the append of a video and the Loom import build their
// ffmpeg inputs and read recording metadata with.

#include "vl_json/value.h"
#include "vl_recording/error.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vorelle::projects {

// The lavfi source of a black picture: 30 frames a second, the duration with three decimals.
std::string black_filler_source(std::uint32_t width, std::uint32_t height, double duration_s);
// The name without its last extension, then without every trailing "-0".
std::string base_name(std::string_view file_name);
// A copy of the member "configuration", or null.
vl_json::Value configuration_of(vl_json::Object object);
// The member "type" when it is a text.
std::optional<std::string> type_of(vl_json::Object object);
std::string default_camera_name();
// The number after the first "channel-" of the member "id", up to the next "-": an unsigned
// decimal with an optional "+"; none for anything else.
std::optional<std::uint64_t> channel_number(const vl_json::Object& object);

}  // namespace vorelle::projects

namespace vorelle::projects::loom {
vl_recording::RecordingError io_error_at(std::string path, std::error_code error);
}  // namespace vorelle::projects::loom

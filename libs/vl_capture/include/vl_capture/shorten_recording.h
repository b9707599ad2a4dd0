#pragma once
// A recording cut back to its first milliseconds: the screen, microphone, system audio and an
// HLS camera are copied up to that time (no re-encoding), the input event files are cut at the
// same time, and metadata.json ends its sessions, parts and appended stretches there. Used to
// take appended video that no slice plays out of the recording again.

#include <filesystem>
#include <string_view>

#include "vl_capture/recording_error.h"
#include "vl_core/result.h"

namespace vl_capture::import {

// The work folder inside the recording folder, there only while a shortening runs.
inline constexpr std::string_view kTrimFolder = ".trim";

// Keeps the first `keep_ms` of the recording in `folder`. A length outside the screen video
// (at most 0, or within 1 ms of its end) changes nothing. Any failure leaves metadata.json and
// every media and event file as they were and no work folder behind.
[[nodiscard]] vl::Result<void, RecordingError> shorten_recording(const std::filesystem::path& folder, double keep_ms);

}  // namespace vl_capture::import

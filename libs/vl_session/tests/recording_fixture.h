#pragma once
// Finished recording folders as the recorder leaves them, made with the recording-folder
// writer: metadata.json and metadata-raw.json, the input event files, and a real screen
// recording in the recorder's HLS layout (320x180, 30 fps, 4 s, made once per run by ffmpeg).

#include <filesystem>
#include <optional>
#include <vector>

#include "vl_recording/metadata/recording_info.h"

namespace vl_session::testing {

struct RecordingSpec {
  vl_recording::RecordingInfo info;       // sessions, crop, bounds; the display recorder always
  bool screen_video = true;               // copy the HLS screen recording in
  std::vector<double> click_times_ms;     // mouse presses after the first session's start
  bool event_files = true;                // write the input event files
};

// A recording with one 4 s session from process time 1000, captured at 320x180 on a display at
// the origin, with input and cursor recorders.
RecordingSpec screen_recording();

// Writes the folder `dir` (created) and returns it.
std::filesystem::path make_recording(const std::filesystem::path& dir, const RecordingSpec& spec);

}  // namespace vl_session::testing

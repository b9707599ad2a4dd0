#pragma once
// A video file added to the end of a recording: one ffmpeg run writes the screen video followed
// by the video (scaled and centred in the recording's frame), a microphone track (the
// recording's, cut or padded to where the added stretch begins on it) that goes on with the
// video's sound where the video has it (see source_sound.h) or with silence, and the system
// audio padded with silence; these replace the recording's own files, and metadata.json
// records the added stretch in the screen recorder's "vlAppended" and lengthens the sessions.
// The camera is left as it is, so the added stretch has no camera picture.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vl_capture/recording_error.h"
#include "vl_capture/video_probe.h"
#include "vl_core/result.h"

namespace vl_capture::merge {

// The work folder inside the recording folder, there only while an append runs.
inline constexpr std::string_view kAppendFolder = ".append";

struct AppendedPart {
  double before_ms = 0;  // the screen video's length before: where the added stretch begins
  double added_ms = 0;   // the added video's length
  friend bool operator==(const AppendedPart&, const AppendedPart&) = default;
};

// What the run is made from; the names are the recording's own.
struct AppendPlan {
  std::filesystem::path screen;  // the inputs, absolute
  std::filesystem::path video;
  std::optional<std::filesystem::path> microphone;
  std::optional<std::filesystem::path> system_audio;
  double microphone_offset_ms = 0;  // where the microphone's session starts after the screen's
  ffmpeg::VideoProbe screen_probe;
  ffmpeg::VideoProbe video_probe;
  std::optional<std::string> microphone_output;  // written in the work folder
  std::optional<std::string> system_audio_output;
};

// The ffmpeg arguments after the program name.
std::vector<std::string> append_video_args(const AppendPlan& plan);

// Appends `video` to the recording in `folder`. `progress` gets the ms of output written so far;
// `cancel` stops the run ("capture: cancelled"). Any failure leaves metadata.json and every
// media file as they were and no work folder behind.
[[nodiscard]] vl::Result<AppendedPart, RecordingError> append_video(const std::filesystem::path& folder,
                                                                    const std::filesystem::path& video,
                                                                    std::atomic<std::uint64_t>& progress,
                                                                    const std::atomic<bool>& cancel);

}  // namespace vl_capture::merge

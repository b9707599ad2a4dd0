#pragma once
// What a recording's folder holds of each of its tracks once the recorders have stopped, and an
// audio file cut back to the session it belongs to.
//
// A track can come out shorter than its sessions (a recorder that died or hung, a segment a
// full disk took a write of and that was cut off) or be lost (a file no reader can open); the
// user is told which. An audio file can come out longer: its writer learns where the session
// ends only once the screen's video has ended, which can take long on a busy machine, or when
// a video cut short ends the session before the moment it was asked to end.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vl_capture/recording_error.h"
#include "vl_core/result.h"
#include "vl_recording/metadata/recording_info.h"

namespace vl_capture {

struct KeptTrack {
  std::string name;               // "screen", "microphone", "system audio" or "camera"
  std::optional<double> kept_ms;  // the time its files hold; nothing when none can be read
  friend bool operator==(const KeptTrack&, const KeptTrack&) = default;
};

// Each track of `info`'s recording in `folder`, in channel order, its sessions' files read by
// ffprobe and their lengths added up.
std::vector<KeptTrack> kept_tracks(const std::filesystem::path& folder, const vl_recording::RecordingInfo& info);

// Cuts the audio file `file` to its first `length_ms` when it holds more than a packet beyond,
// its stream copied into the same container and renamed over it; a shorter file stays as it
// is. FfmpegNotFound without ffmpeg; Capture when ffmpeg fails (the file stays whole).
[[nodiscard]] vl::Result<void, RecordingError> cut_audio_to(const std::filesystem::path& file, double length_ms);

// Rewrites the audio file `file` whose writer ended while writing it (a full disk, a kill) with
// the fragments it holds whole, so that every reader reads it to its end without an error; a
// file that is not there stays so. As cut_audio_to, the file stays as it was when ffmpeg fails.
[[nodiscard]] vl::Result<void, RecordingError> mend_cut_audio(const std::filesystem::path& file);

}  // namespace vl_capture

#pragma once
// A second recording put after the first, inside the first recording's folder: one ffmpeg run
// re-encodes both screens (laid out as the join's layout says), the microphone, the system
// audio and the camera into a work folder, the input events and cursors are merged there, and
// the work folder's files then replace the first recording's media; metadata.json records the
// join in the screen recorder's "vlAppended" (and "vlParts" when the frame is laid out in parts)
// and its sessions grow by the second's length. The second folder is only read.

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "vl_capture/recording_error.h"
#include "vl_core/result.h"
#include "vl_recording/folder/join_outcome.h"
#include "vl_recording/folder/join_source.h"
#include "vl_recording/folder/metadata_merge.h"
#include "vl_recording/folder/recording_files.h"

namespace vl_capture::merge {

using vl_recording::merge::JoinOutcome;
using vl_recording::merge::JoinSource;

// The work folder inside the first recording folder, there only while a join runs.
inline constexpr std::string_view kJoinFolder = ".join";

struct AudioTrack {
  std::string_view type;      // the recorder type
  std::string_view resample;  // the filter that brings both recordings' sound to one format
  std::string_view layout;    // of the silence standing in for a missing side
  std::string_view label;
};
inline constexpr std::array<AudioTrack, 2> AUDIO_TRACKS{{
    {"microphone", "aresample=48000,aformat=sample_fmts=fltp:channel_layouts=mono", "mono", "mic"},
    {"systemAudio", "aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo", "stereo", "sys"},
}};

// The recording folder read for joining, its screen video probed with ffprobe.
[[nodiscard]] vl::Result<JoinSource, RecordingError> join_source(const std::filesystem::path& folder);

// A join in place in the first folder. keep() makes it final; dropped unkept, it takes the
// copied cursor pictures out and puts the old media and metadata.json back, byte for byte.
class PendingJoin {
 public:
  PendingJoin(JoinOutcome outcome, vl_recording::import::ReplacedFiles replaced,
              vl_recording::merge::CopiedCursorImages copied);
  PendingJoin(PendingJoin&& other) noexcept;
  PendingJoin& operator=(PendingJoin&&) = delete;
  ~PendingJoin();

  const JoinOutcome& outcome() const { return outcome_; }
  void keep();

 private:
  JoinOutcome outcome_;
  vl_recording::import::ReplacedFiles replaced_;
  vl_recording::merge::CopiedCursorImages copied_;
  bool kept_ = false;
};

// Joins `second` after `first`. The crops are each project's, fractions of its frame.
// `progress` gets the ms of joined output written so far; `cancel` stops the run ("capture:
// cancelled"). Any failure leaves both folders' metadata.json and media as they were and no work
// folder behind.
[[nodiscard]] vl::Result<PendingJoin, RecordingError> join_recordings(const std::filesystem::path& first,
                                                                      const std::filesystem::path& second,
                                                                      const vl::Rect& first_crop,
                                                                      const vl::Rect& second_crop,
                                                                      std::atomic<std::uint64_t>& progress,
                                                                      const std::atomic<bool>& cancel);

}  // namespace vl_capture::merge

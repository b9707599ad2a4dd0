#pragma once
// What a Recorder holds, shared by the files of its operations.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vl_capture/finish_reserve.h"
#include "vl_capture/recorder.h"
#include "vl_capture/recording_log.h"

namespace vl_capture::detail {

inline constexpr std::string_view kRecorderComponent = "Recorder";

struct RunningSession {
  std::uint64_t index = 0;
  double process_start_ms = 0;
  double unix_start_ms = 0;
};

struct RecorderState {
  RecorderState(RecordingOptions o, RecorderParts p, RecordingLog l)
      : options(std::move(o)), parts(std::move(p)), log(std::move(l)) {}

  RecordingOptions options;
  RecorderParts parts;
  RecordingLog log;
  DisplayPlan plan;
  RecordingInfo info;  // what metadata.json is rebuilt from
  std::optional<FinishReserve> reserve;  // the disk's room for the finish, until it is given back

  // Each present only while it runs: stopping takes it out.
  std::unique_ptr<DisplayPart> display;  // kept after its shutdown for its last error
  bool display_shut_down = false;
  std::unique_ptr<InputPart> input;
  std::unique_ptr<CursorPart> cursor;
  std::unique_ptr<AudioPart> microphone;
  std::unique_ptr<AudioPart> system_audio;
  std::unique_ptr<CameraPart> camera;

  std::function<void(FinishStep)> finish_step;  // told the finish's steps; none outside a finish

  std::optional<RunningSession> running;
  // When the recording was asked to end (a Stop), taken before anything that may wait on the
  // disk: the running session ends there.
  std::optional<double> end_asked_ms;
  std::vector<double> markers;
  RecorderStatus status;
  bool stopped = false;  // finish or cancel stopped everything already

  // The start of the watch's rate measure: when, the free bytes it saw then, and the most the
  // recording has taken of the disk in a second so far.
  std::optional<double> watched_ms;
  std::optional<std::uint64_t> watched_free;
  double most_bytes_per_second = 0;
  // The watch's last look at the recorders' health: when, and what it found.
  std::optional<double> health_looked_ms;
  std::optional<RecordingStop> health;
};

// Tells the finish's step to whoever asked (Recorder::on_finish_step).
inline void tell_step(const RecorderState& s, FinishStep step) {
  if (s.finish_step) s.finish_step(step);
}

vl::Result<void, RecordingError> start_session(RecorderState& s);
vl::Result<void, RecordingError> end_session(RecorderState& s);
void stop_recorders(RecorderState& s);
// The first recorder whose ffmpeg has ended by itself or does not run, named (see watch()).
std::optional<RecordingStop> recorder_failed(RecorderState& s);
// The reserve's two steps as the recording ends (FinishReserve): before the recorders are told
// to stop, and once they have, before the files written after them.
void give_room_to_recorders(RecorderState& s);
void give_room_to_finish(RecorderState& s);

// Times in log lines: the shortest decimal that reads back the same, never with an exponent,
// whole values without ".0" (1500, 1234.5678).
std::string log_number(double value);

}  // namespace vl_capture::detail

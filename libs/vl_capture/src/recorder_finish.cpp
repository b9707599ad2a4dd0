// How a recording is marked, watched and ended: chapter markers, the status the recording
// controls show, cancel and finish.

#include <system_error>

#include "recorder_state.h"
#include "vl_recording/metadata/metadata_writer.h"

namespace vl_capture {

using detail::kRecorderComponent;
using detail::log_number;

void Recorder::add_marker() {
  // Recorded time: the finished sessions plus the running one so far, never the pauses.
  double at = 0;
  for (const SessionSpan& done : s_->info.sessions) at += done.process_end_ms - done.process_start_ms;
  if (s_->running) at += s_->parts.process_time_ms() - s_->running->process_start_ms;
  s_->markers.push_back(at);
  s_->log.notice(kRecorderComponent, "Marker added at " + log_number(at) + " ms");
}

std::vector<double> Recorder::markers() const { return s_->markers; }

RecorderStatus Recorder::status() const {
  if (s_->display) {
    if (auto failed = s_->display->last_error()) return RecorderStatus::failed(std::move(*failed));
  }
  return s_->status;
}

void Recorder::cancel(Recorder recorder) {
  recorder.release();  // ends the session and stops every recorder
  detail::RecorderState& s = *recorder.s_;
  s.log.notice(kRecorderComponent, "Recording cancelled; removing output directory.");
  std::error_code ignored;  // what cannot be removed stays
  std::filesystem::remove_all(s.options.output_dir, ignored);
  s.status = RecorderStatus{RecorderStatus::State::Cancelled, {}};
}

vl::Result<FinishedRecording, RecordingError> Recorder::finish(Recorder recorder) {
  detail::RecorderState& s = *recorder.s_;
  std::optional<RecordingError> session_failure;
  s.end_asked_ms = s.parts.process_time_ms();  // the Stop's moment, before any wait on the disk
  detail::give_room_to_recorders(s);
  if (s.status.state == RecorderStatus::State::Recording) {
    if (auto ended = detail::end_session(s); !ended) session_failure = std::move(ended).error();
  }
  // A recorder found not running while the session ended (the end's own looks end it) is named.
  std::optional<RecordingStop> failed_recorder = detail::recorder_failed(s);
  detail::stop_recorders(s);
  s.stopped = true;
  detail::give_room_to_finish(s);  // the metadata next, then the caller's project
  const std::optional<std::string> display_failure = s.display ? s.display->last_error() : std::nullopt;

  // The recording's own log tells why it did not finish, beside the folder it leaves.
  const auto failed = [&](RecordingError error) {
    s.log.error(kRecorderComponent, "Finish failed: " + error.fmt());
    s.log.flush();
    return vl::Err(std::move(error));
  };
  auto written = vl_recording::metadata::write_metadata(s.info, s.options.output_dir, "complete");
  if (!written) return failed(std::move(written).error());
  double duration_ms = 0;
  for (const auto& session : written->sessions) duration_ms += session.duration_ms;
  s.log.notice(kRecorderComponent, "Recording complete. sessions=" + std::to_string(written->sessions.size()) +
                                       " durationMs=" + log_number(duration_ms));

  // A display capture that failed leaves a video missing. A recorder that could not close the
  // last session cleanly leaves a folder that is complete all the same: the caller gets the
  // recording and the error beside it, so the recording can still become a project.
  if (display_failure) return failed(RecordingError::capture(*display_failure));
  s.status = RecorderStatus{RecorderStatus::State::Finished, {}};
  std::vector<KeptTrack> tracks = kept_tracks(s.options.output_dir, s.info);
  for (const KeptTrack& t : tracks)
    s.log.notice(kRecorderComponent, "Track " + t.name + ": " +
                                         (t.kept_ms ? "keptMs=" + log_number(*t.kept_ms) : std::string("lost")));
  s.log.flush();  // the finished folder's log is whole when the caller reads it
  return FinishedRecording{std::move(*written), std::move(session_failure), std::move(tracks),
                           std::move(failed_recorder)};
}

}  // namespace vl_capture

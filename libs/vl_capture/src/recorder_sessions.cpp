// The Recorder's sessions: starting one in every recorder, ending it in every recorder, and
// stopping the recorders for good.

#include <charconv>
#include <cmath>

#include "recorder_state.h"
#include "take_over.h"
#include "vl_capture/disk_room.h"
#include "vl_capture/kept_tracks.h"
#include "vl_capture/audio_writer.h"
#include "vl_recording/file_names.h"
#include "vl_recording/metadata/metadata_writer.h"

namespace vl_capture {
namespace detail {
namespace {

// An audio writer holds back its newest samples (AudioWriter::kHeldBackMs, less the time they
// take to reach it): told its end later than this after it, it may have written past it.
constexpr double kAudioHeldBackMs = AudioWriter::kHeldBackMs - 100;
// Room for an audio file's writes once it is told to stop: some 10 s of its sound and its index.
constexpr std::uint64_t kAudioLastWritesBytes = 256 << 10;
// And for an input file's: the events it holds back (8 KiB, more while the disk refused them).
constexpr std::uint64_t kInputLastWritesBytes = 64 << 10;

}  // namespace

std::string log_number(double value) {
  char buf[400];  // a fixed-notation double needs at most 309 digits before the point
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

vl::Result<void, RecordingError> start_session(RecorderState& s) {
  const std::uint64_t session = s.info.sessions.size();
  const auto& folder = s.options.output_dir;
  if (s.input) {
    if (auto r = s.input->start_session(session, folder); !r) return r;
  }
  for (const AudioChannel& channel : s.info.audio) {
    AudioPart* part = channel.kind == "microphone" ? s.microphone.get() : s.system_audio.get();
    if (!part) continue;
    const auto file = folder / vl_recording::session_file_name(channel.channel, channel.kind, session, "m4a");
    if (auto r = part->start_session(file); !r) return r;
  }
  // Every file's time 0 is one instant: the display's first picture, the last of the sources to
  // deliver (ffmpeg takes a while to start). The audio writers hold their samples until then,
  // and the camera is told once the picture has come.
  std::optional<double> first_picture_ms;
  if (s.display) {
    auto first = s.display->start_session(session, folder);
    if (!first) return vl::Err(std::move(first).error());
    first_picture_ms = *first;
  }
  const double now_ms = s.parts.process_time_ms();
  const double unix_now_ms = s.parts.unix_time_ms();
  const double process_start_ms = first_picture_ms ? std::min(*first_picture_ms, now_ms) : now_ms;
  const double unix_start_ms = unix_now_ms - (now_ms - process_start_ms);
  if (s.camera) {
    if (auto r = s.camera->start_session(session, folder, process_start_ms); !r) return r;
  }
  for (AudioPart* part : {s.microphone.get(), s.system_audio.get()}) {
    if (!part) continue;
    if (auto r = part->begin_session(process_start_ms); !r) return r;
  }
  s.running = RunningSession{session, process_start_ms, unix_start_ms};
  s.status = RecorderStatus{RecorderStatus::State::Recording, {}};
  s.log.notice(kRecorderComponent, "Session " + std::to_string(session) +
                                       " started. processTimeStartMs=" + log_number(process_start_ms) +
                                       " unixStartMs=" + log_number(unix_start_ms));
  // Noted as it begins, ending where it starts: a program killed during the session leaves a
  // folder that names its files, and the mend ends it where its video does (left_recordings.h).
  RecordingInfo noted = s.info;
  noted.sessions.push_back({session, process_start_ms, process_start_ms, unix_start_ms, unix_start_ms});
  if (auto written = vl_recording::metadata::write_metadata(noted, folder, "partial"); !written)
    s.log.warning(kRecorderComponent, "Could not note the session in the metadata: " + written.error().fmt());
  return {};
}

vl::Result<void, RecordingError> end_session(RecorderState& s) {
  if (!s.running) return {};
  const RunningSession run = *s.running;
  s.running.reset();
  const double now_ms = s.parts.process_time_ms();
  const double asked_ms = std::min(s.end_asked_ms.value_or(now_ms), now_ms);
  const double asked_unix_ms = s.parts.unix_time_ms() - (now_ms - asked_ms);
  s.end_asked_ms.reset();
  const std::string S = std::to_string(run.index);
  // Every recorder is told, whatever the one before answered; the first failure is kept.
  std::optional<RecordingError> first_failure;
  auto note = [&](std::string_view name, const RecordingError& e) {
    s.log.error(kRecorderComponent, std::string(name) + ": " + e.fmt());
    if (!first_failure) first_failure = e;
  };
  // The display goes first: its ffmpeg stops a little after it is asked to, and the session
  // ends where its video does, so that every file ends at the same instant. A video cut short
  // (its capture died or hung, a full disk took a segment) ends the session where it ends: the
  // project is as long as its screen, and the other files are cut to it.
  double process_end_ms = asked_ms;
  // The camera takes no pictures past the moment asked while the display finds its end.
  if (s.camera) s.camera->hold_session();
  tell_step(s, FinishStep::Screen);
  if (s.display) {
    auto video = s.display->end_session(asked_ms);
    if (video) {
      s.log.notice(kRecorderComponent, "Session " + S + " video finished. frames=" + std::to_string(video->frames));
      if (video->frames > 0 && std::isfinite(video->end_ms)) process_end_ms = std::max(video->end_ms, run.process_start_ms);
    } else {
      note("video", video.error());
    }
  }
  const double unix_end_ms = asked_unix_ms + (process_end_ms - asked_ms);
  // Both audio files are told their end before either is waited for (see AudioPart).
  if (s.microphone || s.system_audio) tell_step(s, FinishStep::Sound);
  const double told_ms = s.parts.process_time_ms();
  std::optional<PendingReply<void>> microphone_end, system_audio_end;
  if (s.microphone) microphone_end.emplace(s.microphone->end_session(process_end_ms));
  if (s.system_audio) system_audio_end.emplace(s.system_audio->end_session(process_end_ms));
  // A writer waits on a stopped ffmpeg until a look ends it (the liveness rule): so the looks go
  // on while the end is awaited, and a Stop during a hang ends within a look or two.
  const auto look_at_audio = [&] {
    if (s.microphone) (void)s.microphone->failure();
    if (s.system_audio) (void)s.system_audio->failure();
  };
  // A writer whose last writes failed (a disk filled as it closed its file) fails its end.
  bool microphone_failed = false, system_audio_failed = false;
  if (microphone_end) {
    if (auto r = std::move(*microphone_end).wait_looking(look_at_audio, kLookEvery); !r) {
      note("microphone", r.error());
      microphone_failed = true;
    }
  }
  if (system_audio_end) {
    if (auto r = std::move(*system_audio_end).wait_looking(look_at_audio, kLookEvery); !r) {
      note("systemAudio", r.error());
      system_audio_failed = true;
    }
  }
  // A writer whose ffmpeg ended early or failed its end (a full disk, a hang) may have left the
  // fragment it was writing half written: only the whole ones are kept.
  for (const AudioChannel& channel : s.info.audio) {
    const auto& writer = channel.kind == "microphone" ? s.microphone : s.system_audio;
    const bool end_failed = channel.kind == "microphone" ? microphone_failed : system_audio_failed;
    if (!writer || (!end_failed && !writer->failure())) continue;
    const auto file = s.options.output_dir / vl_recording::session_file_name(channel.channel, channel.kind, run.index, "m4a");
    if (auto mended = mend_cut_audio(file); !mended)
      s.log.warning(kRecorderComponent, "The audio's last fragment could not be cut off: " + mended.error().fmt());
  }
  // A writer told its end long after it (the video caught up for long, or was cut short) has
  // written past it what it no longer holds back: the file is cut to the session.
  if (told_ms - process_end_ms > kAudioHeldBackMs) {
    for (const AudioChannel& channel : s.info.audio) {
      const auto file = s.options.output_dir / vl_recording::session_file_name(channel.channel, channel.kind, run.index, "m4a");
      if (auto cut = cut_audio_to(file, process_end_ms - run.process_start_ms); !cut)
        s.log.warning(kRecorderComponent, "The audio could not be cut to its session: " + cut.error().fmt());
    }
  }
  if (s.input) {
    if (auto r = s.input->end_session(); !r) note("input", r.error());
  }
  if (s.camera) {
    tell_step(s, FinishStep::Camera);
    auto frames = s.camera->end_session(process_end_ms);
    if (frames) {
      s.log.notice(kRecorderComponent, "Session " + S + " camera finished. frames=" + std::to_string(*frames) +
                                           " received=" + std::to_string(s.camera->frames_received()));
    } else {
      note("camera", frames.error());
    }
  }
  s.info.sessions.push_back({run.index, run.process_start_ms, process_end_ms, run.unix_start_ms, unix_end_ms});
  s.status = RecorderStatus{RecorderStatus::State::Paused, {}};
  s.log.notice(kRecorderComponent,
               "Session " + S + " ended. durationMs=" + log_number(process_end_ms - run.process_start_ms));
  if (auto written = vl_recording::metadata::write_metadata(s.info, s.options.output_dir, "partial"); !written) {
    s.log.warning(kRecorderComponent, "Could not update metadata: " + written.error().fmt());
  }
  if (first_failure) {
    s.status = RecorderStatus::failed(first_failure->fmt());
    return vl::Err(std::move(*first_failure));
  }
  return {};
}

void give_room_to_recorders(RecorderState& s) {
  if (!s.reserve) return;
  // The last writes of the audio files (what their writers hold back, the last fragment) and of
  // the input files (the events they hold back, the list's end) go into room of their own,
  // whatever fills the disk as they stop.
  if (s.running) {
    for (const AudioChannel& channel : s.info.audio)
      s.reserve->lend_to(s.options.output_dir / vl_recording::session_file_name(channel.channel, channel.kind,
                                                                                 s.running->index, "m4a"),
                         kAudioLastWritesBytes);
    if (s.input) {
      for (const std::string& name : vl_recording::input_file_names(s.running->index))
        s.reserve->lend_to(s.options.output_dir / name, kInputLastWritesBytes);
    }
  }
  // Only a disk without the room their last writes take needs it given: otherwise the room
  // stays held whole, and a disk another program fills from now on leaves the finish its own.
  // It holds what the recorders still owe besides the finish's files, and gives that to them as
  // such a disk fills.
  const std::optional<std::uint64_t> free = s.parts.free_bytes ? s.parts.free_bytes(s.options.output_dir) : std::nullopt;
  if (free && *free >= room_to_finish(s.most_bytes_per_second)) {
    const std::uint64_t owed = room_recorders_owe(s.most_bytes_per_second);
    s.reserve->grow_to(kFinishWritingBytes + owed);
    auto free_now = [free_bytes = s.parts.free_bytes, folder = s.options.output_dir] { return free_bytes(folder); };
    s.reserve->give_as_the_disk_fills(std::move(free_now), owed, kFinishWritingBytes);
    return;
  }
  s.reserve->keep_only(kFinishWritingBytes);
}

void give_room_to_finish(RecorderState& s) { s.reserve.reset(); }

void stop_recorders(RecorderState& s) {
  tell_step(s, FinishStep::Stopping);
  if (s.display && !s.display_shut_down) {
    s.display->shutdown();
    s.display_shut_down = true;
  }
  // Each is taken out as it is stopped, so a second call finds nothing left.
  auto stop = [](auto& part) {
    if (!part) return;
    part->stop();
    part.reset();
  };
  stop(s.cursor);
  stop(s.input);
  stop(s.microphone);
  stop(s.system_audio);
  stop(s.camera);  // the camera reader closes when its last holder lets go
  tell_step(s, FinishStep::Files);  // the metadata and the tracks' files, written and read back
}

}  // namespace detail

Recorder::Recorder(std::unique_ptr<detail::RecorderState> state) : s_(std::move(state)) {}
Recorder::Recorder(Recorder&&) noexcept = default;
Recorder& Recorder::operator=(Recorder&& other) noexcept { return take_over(*this, std::move(other)); }
Recorder::~Recorder() { release(); }

void Recorder::release() {
  if (!s_ || s_->stopped) return;
  s_->end_asked_ms = s_->parts.process_time_ms();
  detail::give_room_to_recorders(*s_);
  (void)detail::end_session(*s_);
  detail::stop_recorders(*s_);
  s_->stopped = true;
  detail::give_room_to_finish(*s_);
}

void Recorder::on_finish_step(std::function<void(FinishStep)> told) { s_->finish_step = std::move(told); }

vl::Result<void, RecordingError> Recorder::start_session() { return detail::start_session(*s_); }
vl::Result<void, RecordingError> Recorder::end_session() { return detail::end_session(*s_); }
void Recorder::stop_recorders() { detail::stop_recorders(*s_); }

std::optional<double> Recorder::running_session_start_ms() const {
  if (!s_->running) return std::nullopt;
  return s_->running->process_start_ms;
}

std::optional<float> Recorder::microphone_level() const {
  if (!s_->microphone) return std::nullopt;
  const float level = s_->microphone->input_level();
  return std::isfinite(level) ? level : 0.0f;
}

const RecordingOptions& Recorder::options() const { return s_->options; }
const DisplayPlan& Recorder::plan() const { return s_->plan; }
const RecordingInfo& Recorder::info() const { return s_->info; }

}  // namespace vl_capture

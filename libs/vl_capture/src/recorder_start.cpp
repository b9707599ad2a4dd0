// Recorder::start: the folder, its log and the finish's room (RecordingFolder), then the display
// plan, one recorder per chosen source, the first metadata and session 0. A failure once the log
// is open stops what was started and removes the folder, so a failed start leaves nothing behind.

#include <cassert>
#include <system_error>

#include "recorder_state.h"
#include "vl_capture/disk_room.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_capture/recorder_thread.h"
#include "vl_recording/metadata/metadata_writer.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;
using detail::kRecorderComponent;
using detail::RecorderState;
using Done = vl::Result<void, RecordingError>;

// A missing folder or an empty one is made ready; anything else is refused.
Done prepare_folder(const fs::path& dir) {
  // symlink_status does not follow a link, so a dangling link counts as existing; the listing of
  // it then fails and the path is refused. A plain file is refused the same way. Because only an
  // empty or new folder passes, the remove_all calls further down cannot take files that were
  // there before the recording.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(dir, ec))) {
    fs::directory_iterator listing(dir, ec);
    if (ec || listing != fs::directory_iterator()) return vl::Err(RecordingError{RecordingError::OutputExists{dir}});
  }
  // Makes missing parents too, and leaves an existing empty folder as it is.
  fs::create_directories(dir, ec);
  if (ec) return vl::Err(RecordingError::io_at(dir, ec));
  return {};
}

// Everything after the log is open; `s` collects the recorders as they start.
Done start_recorders(RecorderState& s, std::shared_ptr<CameraRecorder> given_camera) {
  // Each part is moved into `s` as soon as it has started, so an early return leaves it where the
  // caller's stop_recorders can reach it. Nothing is stopped or removed here.
  const RecordingOptions& o = s.options;
  s.log.notice(kRecorderComponent, "Recorder started. version=" + o.version + " target=" + to_text(o.target));
  const DiscoveredSources sources = s.parts.sources();
  if (std::holds_alternative<CaptureTarget::Device>(o.target.kind)) {
    return vl::Err(RecordingError{RecordingError::Unsupported{}});
  }
  auto plan = plan::display_plan(o.target, sources);
  if (!plan) return vl::Err(std::move(plan).error());
  s.plan = *plan;
  s.log.notice(kRecorderComponent, "Display plan: " + to_text(s.plan));

  RecordingInfo& info = s.info;
  info.crop = s.plan.crop;
  info.excluded_window_ids = o.excluded_window_ids;
  info.quality = o.quality;
  info.bounds = s.plan.bounds;
  info.refresh_rate = s.plan.refresh_rate;
  info.recording_scale = s.plan.recording_scale;
  info.display_id = s.plan.display_id;
  info.max_key_frame_interval = 120;
  info.exclude_desktop_icons = o.exclude_desktop_icons;
  info.version = o.version;

  // The input recorder comes first because the cursor recorder is built on its cursor_id_sink. If
  // the cursor fails, the input is already in `s` and is stopped with the rest.
  if (o.record_input) {
    auto input = s.parts.input(s.log, o.capture_keystrokes);
    if (!input) return vl::Err(std::move(input).error());
    s.input = std::move(*input);
    auto cursor = s.parts.cursor(o.output_dir, s.log, s.input->cursor_id_sink());
    if (!cursor) return vl::Err(std::move(cursor).error());
    s.cursor = std::move(*cursor);
    info.capture_keystrokes = o.capture_keystrokes;
  }

  // Numbers go out in order to the sources that are chosen, without gaps: microphone, system audio
  // and camera get 2, 3 and 4, while system audio and camera without a microphone get 2 and 3. The
  // camera is last and takes the number without advancing it, so a source added after it would
  // need the increment.
  std::uint64_t channel = 2;  // 0 input and cursor, 1 display
  if (o.microphone) {
    auto mic = s.parts.microphone(*o.microphone, s.log);
    if (!mic) return vl::Err(std::move(mic).error());
    s.microphone = std::move(*mic);
    info.audio.push_back({s.microphone->device_id(), "microphone", channel++});
  }
  if (o.system_audio) {
    auto loopback = s.parts.system_audio(s.log);
    if (!loopback) return vl::Err(std::move(loopback).error());
    s.system_audio = std::move(*loopback);
    info.audio.push_back({std::nullopt, "systemAudio", channel++});
  }
  if (o.camera) {
    std::shared_ptr<CameraRecorder> reader;
    // A camera that is already open is reused only when its name is the one chosen. Otherwise this
    // reference to it is dropped before the chosen device is opened, so the two are not held
    // together from here.
    if (given_camera && given_camera->device_name() == *o.camera) {
      reader = std::move(given_camera);
    } else {
      given_camera.reset();
      auto opened = s.parts.camera(*o.camera, s.log);
      if (!opened) return vl::Err(std::move(opened).error());
      reader = std::move(*opened);
    }
    auto repeater = s.parts.camera_repeater(std::move(reader), channel, o.quality, s.log);
    if (!repeater) return vl::Err(std::move(repeater).error());
    s.camera = std::move(*repeater);
    info.camera = CameraChannel{*o.camera, channel};
  }
  // Lets go of a camera that was handed in when the options ask for none; after the branch above
  // it is already empty.
  given_camera.reset();

  auto display = s.parts.display(o, s.plan, s.log);
  if (!display) return vl::Err(std::move(display).error());
  s.display = std::move(*display);

  // The first metadata lists the recorders and no session yet.
  if (auto written = vl_recording::metadata::write_metadata(info, o.output_dir, "partial"); !written) {
    return vl::Err(std::move(written).error());
  }
  // A session that fails to start is returned like a recorder that failed, and goes through the
  // same cleanup in Recorder::start.
  return detail::start_session(s);
}

// What is refused before anything is made or started.
Done usable(const RecordingOptions& options) {
  if (options.fps == 0) return vl::Err(RecordingError::invalid_config("fps must be > 0"));
  // Only looks whether ffmpeg can be found; the path itself is not kept.
  if (auto ffmpeg = ffmpeg::ffmpeg_path(); !ffmpeg) return vl::Err(std::move(ffmpeg).error());
  return {};
}

}  // namespace

RecordingFolder::RecordingFolder(fs::path dir, RecordingLog log, FinishReserve reserve)
    : dir_(std::move(dir)), log_(std::move(log)), reserve_(std::move(reserve)) {}
RecordingFolder::RecordingFolder(RecordingFolder&&) noexcept = default;
RecordingFolder& RecordingFolder::operator=(RecordingFolder&&) noexcept = default;
RecordingFolder::~RecordingFolder() = default;

// The order is folder, log, reserve: the log is open by the time the reserve is attempted, so a
// refusal for lack of room can be logged.
vl::Result<RecordingFolder, RecordingError> RecordingFolder::prepare(const fs::path& dir) {
  if (auto ready = prepare_folder(dir); !ready) return vl::Err(std::move(ready).error());
  auto opened = RecordingLog::open(dir);
  if (!opened) return vl::Err(RecordingError::io_at(dir / kLogFileName, opened.error()));
  // Held in an optional so that the failure path can drop the log before it removes the folder the
  // log file lies in.
  std::optional<RecordingLog> log(std::move(*opened));
  // Before any recorder writes: a disk that cannot hold the finish's room now never will.
  auto reserve = FinishReserve::hold(dir, kFinishReserveBytes);
  if (!reserve) {
    log->error(kRecorderComponent, "Start failed: " + reserve.error().fmt());
    log.reset();
    std::error_code ignored;
    // An error of the removal is dropped, since the caller needs the one that made the start fail.
    fs::remove_all(dir, ignored);
    return vl::Err(std::move(reserve).error());
  }
  return RecordingFolder(dir, std::move(*log), std::move(*reserve));
}

// Takes the folder by value, so the caller gives it up. The reserve and the log are let go before
// the directory is removed.
void RecordingFolder::discard(RecordingFolder folder) {
  folder.reserve_.reset();
  folder.log_.reset();
  std::error_code ignored;
  fs::remove_all(folder.dir_, ignored);
}

vl::Result<Recorder, RecordingError> Recorder::start(RecordingOptions options, std::shared_ptr<CameraRecorder> camera) {
  return start(std::move(options), std::move(camera), system_recorder_parts());
}

vl::Result<Recorder, RecordingError> Recorder::start(RecordingOptions options, std::shared_ptr<CameraRecorder> camera,
                                                     RecorderParts parts) {
  // Checked before the folder is prepared, so refused options create nothing on disk. The overload
  // called below checks again, as it can also be called directly with a folder made earlier.
  if (auto ok = usable(options); !ok) return vl::Err(std::move(ok).error());
  auto folder = RecordingFolder::prepare(options.output_dir);
  if (!folder) return vl::Err(std::move(folder).error());
  return start(std::move(*folder), std::move(options), std::move(camera), std::move(parts));
}

// Owns the prepared folder from the call on: each error return removes it, so a caller cannot
// retry with the same one. Its directory must equal options.output_dir, which the assert checks
// only in builds that keep asserts.
vl::Result<Recorder, RecordingError> Recorder::start(RecordingFolder prepared, RecordingOptions options,
                                                     std::shared_ptr<CameraRecorder> camera, RecorderParts parts) {
  assert(prepared.dir() == options.output_dir && "Recorder::start: the folder was prepared for another recording");
  (void)process_start();
  if (auto ok = usable(options); !ok) {
    RecordingFolder::discard(std::move(prepared));
    return vl::Err(std::move(ok).error());
  }
  // A copy, because `options` is moved into the state on the next line and the failure path needs
  // the path after that state is gone.
  const fs::path folder = options.output_dir;
  auto state = std::make_unique<RecorderState>(std::move(options), std::move(parts), std::move(*prepared.log_));
  state->reserve = std::move(prepared.reserve_);
  // Moving out of an optional leaves it engaged, so the emptied log is cleared here.
  prepared.log_.reset();
  // The order of the cleanup matters. The recorders stop first, so that they no longer write into
  // the folder; the error is logged while the state still holds the log; resetting the state then
  // releases the log and the reserve before the folder goes. The log file is removed with it, but
  // RecordingLog also mirrors the line to the process log. `started` owns the error, so it
  // outlives the state.
  if (auto started = start_recorders(*state, std::move(camera)); !started) {
    detail::stop_recorders(*state);  // releases each recorder started so far, waiting for its threads
    state->stopped = true;
    state->log.error(kRecorderComponent, "Start failed: " + started.error().fmt());
    state.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return vl::Err(std::move(started).error());
  }
  return Recorder(std::move(state));
}

}  // namespace vl_capture

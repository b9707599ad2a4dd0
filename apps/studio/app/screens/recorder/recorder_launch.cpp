#include "app/screens/recorder/recorder_launch.h"

#include "app/screens/recorder/controls_rules.h"
#include "app/screens/recorder/finish_work.h"
#include "app/screens/recorder/launch_rules.h"
#include "app/screens/recorder/recording_project.h"
#include "app/screens/recorder/start_work.h"
#include "vl_capture/discover.h"
#include "vl_capture/disk_room.h"
#include "vl_capture/recorder_thread.h"
#include "vl_capture/win.h"
#include "vl_core/known_folders.h"
#include "vl_session/preview_picture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace vorelle::recorder {

RecorderServices system_recorder_services() {
  RecorderServices s;
  s.discover = [] { return vl_capture::discover::discover_sources(); };
  s.own_windows = [] {
    auto desktop = vl_platform::open_x11_desktop();
    if (!desktop) return std::vector<std::uint32_t>{};
    return vl_capture::win::own_window_ids(*desktop, std::uint32_t(::getpid()));
  };
  s.projects_dir = [] { return vl::projects_dir(); };
  s.spawn_preview = [](const std::filesystem::path& p) { vl_session::preview::spawn_preview(p); };
  return s;
}

std::optional<std::string> refused_for_room(const std::filesystem::path& folder, const RecorderServices& services,
                                            std::uint64_t held) {
  std::filesystem::path at = folder;
  std::error_code ec;
  while (!std::filesystem::is_directory(at, ec) && at.has_relative_path()) at = at.parent_path();
  std::optional<std::uint64_t> free = services.free_bytes ? services.free_bytes(at) : vl_capture::free_bytes(at);
  if (free) *free += held;
  return launch::room_refusal(free);
}

std::shared_ptr<StartWork> begin_start(const RecordingScreen& s, const RecorderServices& services) {
  RecorderServices room;
  room.free_bytes = services.free_bytes;
  return std::make_shared<StartWork>(s.folder, [folder = s.folder, room] { return refused_for_room(folder, room); });
}

namespace {

// The countdown is over and the folder ready: the recorders' start handed to the start's thread.
ControlsOutcome go(RecordingScreen& s, StartWork& work, const RecorderServices& services) {
  // Another program may have taken the room during the countdown; the folder holds the finish's
  // share of it already.
  if (auto refused = refused_for_room(s.folder, services, vl_capture::kFinishReserveBytes)) {
    work.leave();
    return outcome::Stopped{std::move(*refused)};
  }
  const vl_capture::DiscoveredSources sources = services.discover();
  auto options = launch::recorder_options(s.request, s.folder, sources.displays,
                                          services.own_windows ? services.own_windows() : std::vector<std::uint32_t>{});
  if (!options) {
    work.leave();
    return outcome::Stopped{options.error()};
  }
  std::shared_ptr<vl_capture::CameraRecorder> camera = s.camera ? s.camera->open_camera : nullptr;
  // The window still shows the countdown: it leaves the screen until the first picture is
  // taken (the start waits for it) and comes back with the controls bar in the frame after.
  if (services.hide_window) {
    services.hide_window();
    s.window_hidden = true;
  }
  vl_capture::RecorderParts parts = vl_capture::system_recorder_parts();
  if (services.free_bytes) parts.free_bytes = services.free_bytes;
  work.go([options = std::move(*options), camera = std::move(camera),
           parts = std::move(parts)](vl_capture::RecordingFolder folder) mutable -> StartWork::Started {
    auto recorder = vl_capture::Recorder::start(std::move(folder), std::move(options), std::move(camera), std::move(parts));
    if (!recorder) return vl::Err("starting the recorder: " + recorder.error().fmt());
    return std::move(*recorder);
  });
  return outcome::Continue{};
}

}  // namespace

ControlsOutcome launch_recorder(RecordingScreen& s, const RecorderServices& services) {
  auto& countdown = std::get<phase::Countdown>(s.phase);
  if (!countdown.start) countdown.start = begin_start(s, services);
  const std::shared_ptr<StartWork> work = countdown.start;
  if (auto failed = work->folder_failed()) return outcome::Stopped{std::move(*failed)};
  if (!work->folder_ready()) return outcome::Continue{};  // the bar tells the wait
  if (!work->gone()) return go(s, *work, services);
  auto started = work->take();
  if (!started) return outcome::Continue{};
  if (!*started) return outcome::Stopped{std::move(started->error())};
  s.phase = phase::Recording{std::move(**started)};
  return outcome::Continue{};
}

namespace {

// The hand-off, the recorded time the finished recording holds (its sessions' lengths) and what
// each of its tracks holds.
struct HandedOff {
  ControlsOutcome outcome;
  double kept_ms = 0;
  std::vector<vl_capture::KeptTrack> tracks = {};
  // A finished recording whose project could not be made: its folder, where it still is, and
  // the recorder that failed as it was finished.
  std::optional<std::filesystem::path> kept_in = std::nullopt;
  std::optional<vl_capture::RecordingStop> failed = std::nullopt;
};

// What the finish's thread takes with it from the screen.
struct FinishJob {
  std::shared_ptr<vl_capture::Recorder> recorder;
  std::filesystem::path folder;
  std::vector<double> markers;
  std::uint64_t seconds = 0;  // the timer at the click
  RecorderServices services;
};

// The finish's steps as the bar tells them, those of this recording only: the recorder's, then
// the project's.
struct StepName {
  vl_capture::FinishStep step;
  const char* what;
};
constexpr StepName kStepNames[] = {{vl_capture::FinishStep::Screen, "the screen"},
                                   {vl_capture::FinishStep::Sound, "the sound"},
                                   {vl_capture::FinishStep::Camera, "the camera"},
                                   {vl_capture::FinishStep::Stopping, "stopping the recorders"},
                                   {vl_capture::FinishStep::Files, "the files"}};
constexpr const char* kProjectStep = "making the project";

std::vector<const StepName*> steps_of(const vl_capture::RecordingInfo& info) {
  std::vector<const StepName*> out;
  for (const StepName& n : kStepNames) {
    if (n.step == vl_capture::FinishStep::Sound && info.audio.empty()) continue;
    if (n.step == vl_capture::FinishStep::Camera && !info.camera) continue;
    out.push_back(&n);
  }
  return out;
}

HandedOff finish_into_project(FinishJob job, const FinishWork::Tell& tell) {
  const std::vector<const StepName*> steps = steps_of(job.recorder->info());
  const int count = int(steps.size()) + 1;
  job.recorder->on_finish_step([&](vl_capture::FinishStep step) {
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (steps[i]->step == step) tell({int(i) + 1, count, steps[i]->what});
  });
  auto finished = vl_capture::Recorder::finish(std::move(*job.recorder));
  if (!finished) return {outcome::Stopped{"Finishing the recording failed: " + finished.error().fmt()}};
  tell({count, count, kProjectStep});
  double kept_ms = 0;
  for (const auto& session : finished->metadata.sessions) kept_ms += session.duration_ms;
  auto made = make_recording_project(job.folder, job.services.projects_dir(), job.markers);
  if (!made) {
    // The project's making moves the recording back where it was when it fails.
    std::error_code ec;
    std::optional<std::filesystem::path> kept_in;
    if (std::filesystem::is_directory(job.folder, ec)) kept_in = job.folder;
    return {outcome::Stopped{"Could not create the project: " + made.error().text()}, kept_ms,
            std::move(finished->tracks), std::move(kept_in), std::move(finished->failed)};
  }
  if (job.services.spawn_preview) job.services.spawn_preview(made->folder);
  // A recorder that failed as the recording was finished (a Stop while it hung) is told as one
  // that failed before: the notice stays until the user closes it, and names what each track kept.
  std::optional<std::string> notice;
  if (finished->failed)
    notice = controls::stopped_notice(controls::stop_cause(*finished->failed), job.seconds, kept_ms, finished->tracks);
  // What the finish could not keep (a disk filled as the recorders wrote their last) is told the same way.
  else if (controls::tracks_fall_short(kept_ms, finished->tracks))
    notice = controls::stopped_notice(controls::finish_loss_cause(vl_capture::free_bytes(made->folder).value_or(0) <
                                                                  vl_capture::kFinishFloorBytes),
                                      job.seconds, kept_ms, finished->tracks);
  return {outcome::Finished{made->folder, std::uint8_t(made->migrated ? 1 : 0), std::move(notice), kept_ms}, kept_ms,
          std::move(finished->tracks)};
}

// The Recorder taken out of the screen and its finish started; `stop`: why it ended by itself.
void start_finish(RecordingScreen& s, const RecorderServices& services, std::optional<vl_capture::RecordingStop> stop) {
  auto* running = std::get_if<phase::Recording>(&s.phase);
  if (!running) return;
  FinishJob job{std::make_shared<vl_capture::Recorder>(std::move(running->recorder)), s.folder, {}, 0, services};
  job.markers = job.recorder->markers();
  job.seconds = std::uint64_t(std::floor(std::max(controls::recorded_ms(job.recorder->info(),
                                                                         job.recorder->running_session_start_ms(),
                                                                         vl_capture::process_time_ms()) /
                                                       1000,
                                                   0.0)));
  const std::uint64_t ended_at_s = job.seconds;
  s.phase = phase::Finishing{std::make_shared<FinishWork>([job = std::move(job), stop](const FinishWork::Tell& tell) {
    const std::uint64_t seconds = job.seconds;
    HandedOff handed = finish_into_project(job, tell);
    ControlsOutcome& out = handed.outcome;
    const std::optional<vl_capture::RecordingStop> ended = stop ? stop : handed.failed;
    auto* stopped = std::get_if<outcome::Stopped>(&out);
    if (!ended) {
      // Finished by the user and kept, only its project is missing: where it is, all the same.
      if (stopped && handed.kept_in)
        stopped->message = controls::kept_without_project_notice(*handed.kept_in, stopped->message.value_or(""));
      return std::move(out);
    }
    const std::string cause = controls::stop_cause(*ended);
    if (auto* finished = std::get_if<outcome::Finished>(&out)) {
      if (stop) finished->notice = controls::stopped_notice(cause, seconds, handed.kept_ms, handed.tracks);
    } else if (stopped) {
      // The recording was finished and kept, only its project is missing: the user is told where it is.
      if (handed.kept_in)
        stopped->message = controls::unmade_project_notice(cause, seconds, handed.kept_ms, handed.tracks,
                                                           *handed.kept_in, stopped->message.value_or(""));
      else if (stop)
        stopped->message = cause + ", and the recording could not be kept: " + stopped->message.value_or("");
    }
    return std::move(out);
  }, ended_at_s)};
}

}  // namespace

ControlsOutcome hand_off(RecordingScreen& s, const RecorderServices& services) {
  start_finish(s, services, std::nullopt);
  return outcome::Continue{};
}

ControlsOutcome stopped_by_itself(RecordingScreen& s, const vl_capture::RecordingStop& stop, const RecorderServices& services) {
  start_finish(s, services, stop);
  return outcome::Continue{};
}

ControlsOutcome finish_now(RecordingScreen& s, const RecorderServices& services) {
  start_finish(s, services, std::nullopt);
  auto* finishing = std::get_if<phase::Finishing>(&s.phase);
  if (!finishing || !finishing->work) return outcome::Continue{};
  return finishing->work->wait();
}

}  // namespace vorelle::recorder

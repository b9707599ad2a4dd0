#include "app/screens/recorder/recorder_launch.h"

#include "app/screens/recorder/controls_rules.h"
#include "app/screens/recorder/launch_rules.h"
#include "vl_capture/discover.h"
#include "vl_capture/disk_room.h"
#include "vl_capture/recorder_thread.h"
#include "vl_capture/win.h"
#include "vl_core/known_folders.h"
#include "vl_session/create/new_project.h"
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

std::optional<std::string> refused_for_room(const std::filesystem::path& folder, const RecorderServices& services) {
  std::filesystem::path at = folder;
  std::error_code ec;
  while (!std::filesystem::is_directory(at, ec) && at.has_relative_path()) at = at.parent_path();
  return launch::room_refusal(services.free_bytes ? services.free_bytes(at) : vl_capture::free_bytes(at));
}

ControlsOutcome launch_recorder(RecordingScreen& s, const RecorderServices& services) {
  // Another program may have taken the room during the countdown.
  if (auto refused = refused_for_room(s.folder, services)) return outcome::Stopped{std::move(*refused)};
  const vl_capture::DiscoveredSources sources = services.discover();
  auto options = launch::recorder_options(s.request, s.folder, sources.displays,
                                          services.own_windows ? services.own_windows() : std::vector<std::uint32_t>{});
  if (!options) return outcome::Stopped{options.error()};
  std::shared_ptr<vl_capture::CameraRecorder> camera = s.camera ? s.camera->open_camera : nullptr;
  // The window still shows the countdown: it leaves the screen until the first picture is
  // taken (the start waits for it) and comes back with the controls bar in the next frame.
  if (services.hide_window) services.hide_window();
  vl_capture::RecorderParts parts = vl_capture::system_recorder_parts();
  if (services.free_bytes) parts.free_bytes = services.free_bytes;
  auto recorder = vl_capture::Recorder::start(std::move(*options), std::move(camera), std::move(parts));
  if (!recorder) {
    if (services.show_window) services.show_window();
    return outcome::Stopped{"starting the recorder: " + recorder.error().fmt()};
  }
  s.window_hidden = services.hide_window != nullptr;
  s.phase = phase::Recording{std::move(*recorder)};
  return outcome::Continue{};
}

namespace {

// The hand-off, the recorded time the finished recording holds (its sessions' lengths) and what
// each of its tracks holds.
struct HandedOff {
  ControlsOutcome outcome;
  double kept_ms = 0;
  std::vector<vl_capture::KeptTrack> tracks = {};
};

HandedOff finish_into_project(RecordingScreen& s, const RecorderServices& services) {
  auto* running = std::get_if<phase::Recording>(&s.phase);
  if (!running) return {outcome::Continue{}};
  vl_capture::Recorder recorder = std::move(running->recorder);
  s.phase = phase::Finishing{};
  const std::vector<double> markers = recorder.markers();
  const auto seconds = std::uint64_t(std::floor(std::max(
      controls::recorded_ms(recorder.info(), recorder.running_session_start_ms(), vl_capture::process_time_ms()) / 1000,
      0.0)));
  auto finished = vl_capture::Recorder::finish(std::move(recorder));
  if (!finished) return {outcome::Stopped{"Finishing the recording failed: " + finished.error().fmt()}};
  double kept_ms = 0;
  for (const auto& session : finished->metadata.sessions) kept_ms += session.duration_ms;
  vl_session::create::NewProjectOptions o;
  o.name = launch::project_name(s.folder);
  o.projects_dir = services.projects_dir();
  o.markers = markers;
  o.auto_zoom = true;
  o.device_frame = false;
  auto made = vl_session::create::new_project_from_recording(s.folder, std::move(o));
  if (!made) return {outcome::Stopped{"Could not create the project: " + made.error().text()}};
  if (services.spawn_preview) services.spawn_preview(made->folder);
  // A recorder that failed as the recording was finished (a Stop while it hung) is told as one
  // that failed before: the notice stays until the user closes it, and names what each track kept.
  std::optional<std::string> notice;
  if (finished->failed)
    notice = controls::kept_notice(controls::stop_cause(*finished->failed), seconds, kept_ms) +
             controls::tracks_text(finished->tracks, kept_ms);
  return {outcome::Finished{made->folder, std::uint8_t(made->migrated ? 1 : 0), std::move(notice)}, kept_ms,
          std::move(finished->tracks)};
}

}  // namespace

ControlsOutcome hand_off(RecordingScreen& s, const RecorderServices& services) {
  return finish_into_project(s, services).outcome;
}

ControlsOutcome stopped_by_itself(RecordingScreen& s, const vl_capture::RecordingStop& stop, std::uint64_t seconds,
                                  const RecorderServices& services) {
  HandedOff handed = finish_into_project(s, services);
  ControlsOutcome& out = handed.outcome;
  const std::string cause = controls::stop_cause(stop);
  if (auto* finished = std::get_if<outcome::Finished>(&out)) {
    finished->notice =
        controls::kept_notice(cause, seconds, handed.kept_ms) + controls::tracks_text(handed.tracks, handed.kept_ms);
  } else if (auto* stopped = std::get_if<outcome::Stopped>(&out)) {
    stopped->message = cause + ", and the recording could not be kept: " + stopped->message.value_or("");
  }
  return out;
}

}  // namespace vorelle::recorder

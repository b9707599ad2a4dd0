/*
 * Builds a recording screen that is already in its countdown phase; the camera, where the request
 * names one, is probed on a thread whose answer waits in a channel held by the bubble.
 */
#include "app/screens/recorder/recording_start.h"

#include "app/jobs/interface_wake.h"
#include "app/screens/recorder/launch_rules.h"
#include "vl_core/known_folders.h"
#include "vl_core/local_time.h"

#include <thread>

namespace vorelle::recorder {

RecordingScreen start_recording_at(recorder::RecordingRequest request, const std::tm& local, ui::TextureStore* textures) {
  // The request is moved away here, so the lines below read it from `s.request`.
  RecordingScreen s{std::move(request), std::nullopt, phase::Countdown{}, {}, {}, std::nullopt, 0, base::kNotLaidOut};
  s.folder = vl::recordings_dir() / launch::folder_name(s.request.kind, local);
  if (s.request.camera_id) {
    auto [tx, rx] = jobs::job_channel<CameraStart>();
    // Detached: a screen left before the answer drops the receiver, and the answer with it.
    std::thread(camera_bubble::camera_probe, std::move(tx), *s.request.camera_id).detach();
    s.camera.emplace();
    s.camera->pending_start = std::move(rx);
    s.camera->textures = textures;
  }
  const std::uint64_t ms = s.request.countdown_ms;
  // A countdown of 5000 sets the deadline five seconds ahead, 0 sets it at now; the steady clock
  // ignores changes of the system time.
  s.phase = phase::Countdown{ms, Clock::now() + std::chrono::milliseconds(ms)};
  return s;
}

RecordingScreen start_recording(recorder::RecordingRequest request, ui::TextureStore* textures) {
  return start_recording_at(std::move(request), vl::local_time(std::time(nullptr)), textures);
}

}  // namespace vorelle::recorder

// vl-record-demo: one recording of every source of this computer, as the recording controls
// make it: the first display, the default microphone, the system audio, a camera, keyboard,
// mouse and cursor for 3 s; a pause; 2 s more; a chapter marker; finish.
//
//   vl-record-demo [--camera NAME] FOLDER
//
// FOLDER must not exist yet (or be empty). The camera defaults to a synthetic one (an ffmpeg
// test source). The microphone and the system audio are the sound server's (PulseAudio); with no
// server there are none and the recording goes on without them (VL_AUDIO=synthetic gives the
// test tone devices).
// Prints what happened and the finished metadata; exits 1 when any step or recorder failed.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "vl_capture/discover.h"
#include "vl_capture/recorder.h"
#include "vl_capture/recorder_thread.h"
#include "vl_core/version.h"
#include "vl_platform/audio.h"

namespace {

using namespace std::chrono_literals;
namespace rec = vl_capture;

int fail(const std::string& message) {
  std::fprintf(stderr, "vl-record-demo: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  (void)rec::process_start();
  std::string camera = "lavfi:testsrc=size=640x360:rate=30";
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--camera" && i + 1 < argc) {
      camera = argv[++i];
    } else if (!arg.starts_with("-") && folder.empty()) {
      folder = arg;
    } else {
      return fail("usage: vl-record-demo [--camera NAME] FOLDER");
    }
  }
  if (folder.empty()) return fail("usage: vl-record-demo [--camera NAME] FOLDER");

  const auto displays = rec::discover::list_displays();
  if (displays.empty()) return fail("no display (is DISPLAY set?)");

  rec::RecordingOptions options;
  options.output_dir = folder;
  options.version = std::string(vl::kRecorderVersion);
  options.target = rec::CaptureTarget{rec::CaptureTarget::Display{displays.front().id}};
  options.fps = 30;
  if (!rec::discover::list_microphones().empty()) {
    options.microphone = "default";
  } else {
    std::printf("No microphone found\n");
  }
  options.system_audio = vl_platform::audio::default_host()->default_output() != nullptr;
  if (!options.system_audio) std::printf("No system audio found\n");
  options.camera = camera;
  options.record_input = true;
  options.capture_keystrokes = true;

  auto started = rec::Recorder::start(options, nullptr);
  if (!started) return fail("start: " + started.error().fmt());
  rec::Recorder recorder = std::move(*started);
  std::printf("recording %s into %s\n", displays.front().name.c_str(), folder.c_str());

  std::this_thread::sleep_for(3s);
  if (auto paused = recorder.end_session(); !paused) return fail("pause: " + paused.error().fmt());
  std::printf("paused after session 0\n");
  if (auto resumed = recorder.start_session(); !resumed) return fail("resume: " + resumed.error().fmt());
  std::this_thread::sleep_for(2s);
  recorder.add_marker();
  const auto markers = recorder.markers();

  auto finished = rec::Recorder::finish(std::move(recorder));
  if (!finished) return fail("finish: " + finished.error().fmt());
  const auto& m = finished->metadata;
  std::printf("finished: state=%s sessions=%zu recorders=%zu\n", m.state.value_or("").c_str(), m.sessions.size(),
              m.recorders.size());
  for (const auto& s : m.sessions) std::printf("  session durationMs=%.1f\n", s.duration_ms);
  for (const auto& r : m.recorders) std::printf("  recorder %s (%s)\n", r.id.c_str(), r.type.c_str());
  for (double at : markers) std::printf("  marker at %.1f ms\n", at);
  if (finished->warning) return fail("a recorder failed: " + finished->warning->fmt());
  return 0;
}

// A recording made through the sound server and the real recorders keeps its sound in step with
// its picture all the way to the user's export: the click target turns its next colour and
// plays a tone at each click, on a sink that idles between tones and whose monitor is the
// microphone; the program makes the project from the recording folder and exports it to MP4,
// and the exported flash and tone lie where the click was, in the first session and after a
// pause.

#include "vl_export/export_job.h"

#include "click_target.h"
#include "media_probe.h"
#include "package_fixture.h"
#include "sync_measure.h"
#include "temp_folder.h"
#include "vl_capture/recorder.h"
#include "vl_capture/win.h"
#include "vl_platform/child_process.h"
#include "vl_platform/pulse_server.h"
#include "vl_platform/xvfb_server.h"
#include "vl_project/package.h"
#include "vl_recording/input_event.h"
#include "vl_session/create/new_project.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace vl_export::recorded_sync {
namespace {

namespace fs = std::filesystem;
namespace cap = vl_capture;
using vl_platform::PulseServer;
using namespace std::chrono_literals;

constexpr int kWidth = 320, kHeight = 240;
constexpr double kRecordFps = 30;
constexpr double kExportFps = 60;
// A sound and its picture within a frame at 60 fps; the window repaints within 10 ms of a click.
constexpr double kInStep = 1.0 / 60;
constexpr double kRepaint = 0.01;

void click() {
  auto ran = vl_platform::run_to_completion(
      vl_platform::Command{"xdotool", {"mousemove", std::to_string(kWidth / 2), std::to_string(kHeight / 2), "click", "1"}});
  ASSERT_TRUE(ran && ran->exit_code == 0);
}

TEST(RecordedSyncExport, FlashAndToneOfEachSessionLineUpInTheMp4) {
  vl_platform::XvfbServer x{std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24"};
  ASSERT_TRUE(x.ok());
  cap::testing::run_first(x.pid());
  PulseServer::Options server;
  server.busy_sink = false;
  server.monitor_as_microphone = true;
  PulseServer pulse(server);
  ASSERT_TRUE(pulse.ok()) << pulse.log();
  cap::testing::run_first(pulse.pid());
  cap::testing::ClickTarget target(PulseServer::kSink, kWidth, kHeight, cap::testing::ClickTarget::Tones::StreamEach);
  ASSERT_TRUE(target.ok());
  const auto monitors = cap::win::list_monitors();
  ASSERT_FALSE(monitors.empty());

  const fs::path dir = vl_session::testing::fresh_folder();
  cap::RecordingOptions o;
  o.output_dir = dir / "recordings" / "2026-01-02 10.11.12";
  o.version = "vorelle-test";
  o.target = cap::CaptureTarget{cap::CaptureTarget::Display{monitors.front().number}};
  o.fps = std::uint32_t(kRecordFps);
  o.microphone = "default";
  o.system_audio = true;
  o.record_input = true;
  auto recorder = cap::Recorder::start(o, nullptr);
  ASSERT_TRUE(recorder) << recorder.error().fmt();
  ASSERT_TRUE(pulse.await_short_blocks());
  for (int session = 0; session < 2; ++session) {
    if (session == 1) {
      ASSERT_TRUE(recorder->start_session());
    }
    std::this_thread::sleep_for(500ms);
    click();
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(recorder->end_session());
    if (session == 0) std::this_thread::sleep_for(500ms);  // paused
  }
  auto finished = cap::Recorder::finish(std::move(*recorder));
  ASSERT_TRUE(finished) << finished.error().fmt();
  const auto metadata = finished->metadata;
  ASSERT_EQ(metadata.sessions.size(), 2u);
  const auto seen = target.clicks();
  ASSERT_EQ(seen.size(), 2u);
  // The click and when its tone left the sink, in each session's own time.
  std::vector<double> click_at, tone_due;
  for (int session = 0; session < 2; ++session) {
    const auto& span = metadata.sessions[std::size_t(session)];
    auto events = vl_recording::read_input_events_file(o.output_dir / ("mouseclicks-" + std::to_string(session) + ".json"));
    ASSERT_TRUE(events);
    for (const auto& e : *events)
      if (e.type == "mouseDown") click_at.push_back((e.process_time_ms - span.process_time_start_ms) / 1000.0);
    tone_due.push_back((seen[std::size_t(session)].tone_ms - span.process_time_start_ms) / 1000.0);
  }
  ASSERT_EQ(click_at.size(), 2u);

  // The sessions as the program makes the project of them, one after the other on the timeline.
  vl_session::create::NewProjectOptions project;
  project.name = o.output_dir.filename().string();
  project.projects_dir = dir / "Vorelle Projects";
  auto made = vl_session::create::new_project_from_recording(o.output_dir, project);
  ASSERT_TRUE(made) << made.error().text();
  const fs::path package = made->folder;
  const double session_start[2] = {0, metadata.sessions[0].duration_ms / 1000.0};

  // The tracks of the package: system audio and microphone, each within a frame of its tone.
  for (int session = 0; session < 2; ++session) {
    for (const char* track : {"microphone", "systemAudio"}) {
      const int channel = std::string(track) == "microphone" ? 2 : 3;
      const fs::path file = package / "recording" /
                            ("channel-" + std::to_string(channel) + "-" + track + "-" + std::to_string(session) + ".m4a");
      const auto onsets = cap::testing::tone_onsets(cap::testing::samples_of(file));
      ASSERT_EQ(onsets.size(), 1u) << file;
      std::printf("package %s session %d: tone %+.1f ms from when it left the sink\n", track, session,
                  (onsets[0] - tone_due[std::size_t(session)]) * 1000);
      EXPECT_NEAR(onsets[0], tone_due[std::size_t(session)], kInStep) << track << " session " << session;
    }
  }

  // Exported with one of the two tracks heard at a time, so that each is measured alone.
  struct Heard {
    const char* track;
    double microphone_volume, system_audio_volume;
  };
  const Heard heard[] = {{"microphone", 1, 0}, {"systemAudio", 0, 1}};
  std::vector<fs::path> exports;
  for (const Heard& h : heard) {
    auto opened = vl_project::open_package(package);
    ASSERT_TRUE(opened) << opened.error().fmt();
    vl_project::Project edited = opened->project;
    for (auto& scene : edited.scenes)
      for (auto& slice : scene.slices) {
        slice.volume = h.microphone_volume;
        slice.system_audio_volume = h.system_audio_volume;
      }
    vl_session::testing::write_project(package, edited);
    exports.push_back(dir / (std::string(h.track) + ".mp4"));
    auto [tx, rx] = vl::Channel<ExportMsg>::make();
    ExportJob job;
    job.out_path = exports.back();
    job.settings.fps = kExportFps;
    job.settings.height = kHeight;
    job.tx = std::move(tx);
    job.package = package;
    job.details_wait = std::chrono::milliseconds(0);
    export_job(std::move(job));
    std::optional<ExportOutcome> outcome;
    while (auto m = rx.recv())
      if (auto* d = std::get_if<ExportDone>(&*m)) outcome = d->outcome;
    ASSERT_TRUE(outcome && std::holds_alternative<fs::path>(*outcome))
        << (outcome ? std::get<std::string>(*outcome) : "no outcome");
  }

  const cap::testing::Frames frames = cap::testing::frames_of(exports.front());
  ASSERT_FALSE(frames.times.empty());
  ASSERT_EQ(frames.times.size(), frames.pictures.size());
  for (std::size_t e = 0; e < exports.size(); ++e) {
    const auto onsets = cap::testing::tone_onsets(cap::testing::samples_of(exports[e]));
    std::string onset_times;
    for (double onset : onsets) onset_times += " " + std::to_string(onset);
    SCOPED_TRACE(std::string(heard[e].track) + " export's tones at" + onset_times + " s");
    ASSERT_EQ(onsets.size(), 2u);
    for (int session = 0; session < 2; ++session) {
      SCOPED_TRACE("session " + std::to_string(session));
      const double t = session_start[session] + click_at[std::size_t(session)];
      const double due = session_start[session] + tone_due[std::size_t(session)];
      // The flash: the first exported picture with the click's colour.
      double flash = -1;
      for (std::size_t i = 0; i < frames.times.size() && flash < 0; ++i)
        if (frames.times[i] > t - 0.2 && cap::testing::colour_of(frames.pictures[i]) == session + 1)
          flash = frames.times[i];
      EXPECT_EQ(cap::testing::colour_of(frames.at(t - 1 / kRecordFps)), session);
      EXPECT_EQ(cap::testing::colour_of(frames.at(t + kRepaint + 1 / kRecordFps)), session + 1);
      const double tone = onsets[std::size_t(session)];
      std::printf("export %s session %d: flash %+.1f ms from the click, tone %+.1f ms from when it left the sink, "
                  "tone %+.1f ms from the flash\n",
                  heard[e].track, session, (flash - t) * 1000, (tone - due) * 1000, (tone - flash) * 1000);
      EXPECT_NEAR(tone, due, kInStep);
    }
  }
}

}  // namespace
}  // namespace vl_export::recorded_sync

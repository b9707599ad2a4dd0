// A recording keeps one clock: in each session the screen video, the system audio and the
// input events put a click at the same moment. A window changes its colour at every click
// (xdotool clicks it) and plays a tone into the sink at the same instant; the recording of two
// sessions with a pause between them must show the new colour one frame after each recorded
// click (once the window has repainted) and the old one a frame before, and hear the tone
// where the click is. The same holds with every core of the machine busy.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <cstring>
#include <sstream>
#include <thread>

#include "busy_cores.h"
#include "click_target.h"
#include "cpu_cgroup.h"
#include "media_probe.h"
#include "sync_measure.h"
#include "test_folder.h"
#include "vl_capture/recording_log.h"
#include "vl_capture/recorder.h"
#include "vl_capture/win.h"
#include "vl_platform/child_process.h"
#include "vl_platform/pulse_server.h"
#include "vl_platform/xvfb_server.h"
#include "vl_recording/input_event.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;
using vl_platform::PulseServer;

constexpr int kWidth = 320, kHeight = 240;
constexpr double kFps = 30;
constexpr double kFrame = 1.0 / kFps;
// The window repaints within a millisecond of a click: a picture grabbed in between still shows
// the old colour, and the one a frame later is the first that can show the new one.
constexpr double kRepaint = 0.01;
// How near the system audio puts a tone to the moment it left the sink: within one of the
// capture's 10 ms buffers and the player's 2.5 ms chunks, so a buffer stamped a buffer's length
// early shows. On a sink that idles, within a frame at 60 fps (the microphone remapped from its
// monitor adds its own block).
constexpr double kToneStamp = 0.012;
constexpr double kIdleToneStamp = 1.0 / 60;

void click() {
  auto ran = vl_platform::run_to_completion(
      vl_platform::Command{"xdotool", {"mousemove", std::to_string(kWidth / 2), std::to_string(kHeight / 2), "click", "1"}});
  ASSERT_TRUE(ran && ran->exit_code == 0);
}

double duration_of(const fs::path& file) { return testing::number(testing::probe(file), "duration"); }

// The sound server as the tests set it up: a sink kept busy at 10 ms by a reader of its own and a
// player that never stops; or as on a desktop, a sink that idles between the tones, each played on
// a stream of its own, with its monitor remapped as the microphone (so the microphone hears them
// too).
enum class Sink { Busy, Idle };

struct Heard {
  const char* track;
  fs::path file;
};

void record_and_check(bool loaded, Sink sink = Sink::Busy) {
  vl_platform::XvfbServer x{std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24"};
  ASSERT_TRUE(x.ok());
  testing::run_first(x.pid());
  PulseServer::Options server;
  server.busy_sink = sink == Sink::Busy;
  server.monitor_as_microphone = sink == Sink::Idle;
  PulseServer pulse(server);
  ASSERT_TRUE(pulse.ok()) << pulse.log();
  testing::run_first(pulse.pid());
  testing::ClickTarget target(PulseServer::kSink, kWidth, kHeight,
                              sink == Sink::Busy ? testing::ClickTarget::Tones::OneStream
                                                 : testing::ClickTarget::Tones::StreamEach);
  ASSERT_TRUE(target.ok());
  const auto monitors = win::list_monitors();
  ASSERT_FALSE(monitors.empty());

  const fs::path dir = testing::fresh_folder() / "recording";
  RecordingOptions o;
  o.output_dir = dir;
  o.version = "vorelle-test";
  o.target = CaptureTarget{CaptureTarget::Display{monitors.front().number}};
  o.fps = std::uint32_t(kFps);
  o.quality = 0.85;
  o.microphone = "default";
  o.system_audio = true;
  o.record_input = true;
  std::optional<vl_recording::RecordingMetadata> metadata;
  {
    testing::BusyCores busy(loaded);
    auto recorder = Recorder::start(o, nullptr);
    ASSERT_TRUE(recorder) << recorder.error().fmt();
    // The sink renders in short blocks once the recorder listens, after the block it was on.
    if (sink == Sink::Idle) {
      ASSERT_TRUE(pulse.await_short_blocks());
    }
    for (int session = 0; session < 2; ++session) {
      if (session == 1) {
        ASSERT_TRUE(recorder->start_session());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      click();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      click();
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      ASSERT_TRUE(recorder->end_session());
      if (session == 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));  // paused
    }
    auto finished = Recorder::finish(std::move(*recorder));
    ASSERT_TRUE(finished) << finished.error().fmt();
    metadata = finished->metadata;
  }
  ASSERT_EQ(metadata->sessions.size(), 2u);
  const auto seen = target.clicks();
  ASSERT_EQ(seen.size(), 4u);

  int clicks_before = 0;
  for (int session = 0; session < 2; ++session) {
    SCOPED_TRACE("session " + std::to_string(session));
    const auto& span = metadata->sessions[std::size_t(session)];
    const double length = span.duration_ms / 1000.0;
    const std::string S = std::to_string(session);
    const fs::path video = dir / ("channel-1-display-" + S + ".m3u8");
    const fs::path mic = dir / ("channel-2-microphone-" + S + ".m4a");
    const fs::path system = dir / ("channel-3-systemAudio-" + S + ".m4a");
    // Every file lasts its session within a frame and 50 ms.
    EXPECT_NEAR(duration_of(video), length, kFrame + 0.05);
    EXPECT_NEAR(duration_of(mic), length, kFrame + 0.05);
    EXPECT_NEAR(duration_of(system), length, kFrame + 0.05);

    auto events = vl_recording::read_input_events_file(dir / ("mouseclicks-" + S + ".json"));
    ASSERT_TRUE(events);
    std::vector<double> downs;
    for (const auto& e : *events)
      if (e.type == "mouseDown") downs.push_back((e.process_time_ms - span.process_time_start_ms) / 1000.0);
    ASSERT_EQ(downs.size(), 2u);

    const testing::Frames frames = testing::frames_of(video);
    ASSERT_FALSE(frames.times.empty());
    ASSERT_EQ(frames.times.size(), frames.pictures.size());
    std::vector<Heard> tracks = {{"system audio", system}};
    if (sink == Sink::Idle) tracks.push_back({"microphone", mic});
    for (const Heard& track : tracks) {
    const auto heard = testing::samples_of(track.file);
    const auto onsets = testing::tone_onsets(heard);
    std::string onset_times;
    for (double onset : onsets) onset_times += " " + std::to_string(onset);
    SCOPED_TRACE(std::string(track.track) + ": " + std::to_string(heard.size()) + " samples, tones at" + onset_times + " s");
    for (std::size_t k = 0; k < downs.size(); ++k) {
      const int n = clicks_before + int(k);
      const double t = downs[k];
      const auto& c = seen[std::size_t(n)];
      std::string near = "click at " + std::to_string(t) + " s, seen by the window " +
                         std::to_string((c.seen_ms - span.process_time_start_ms) / 1000.0 - t) + " s later; frames near it:";
      for (std::size_t i = 0; i < frames.times.size(); ++i)
        if (std::fabs(frames.times[i] - t) < 0.15)
          near += " " + std::to_string(frames.times[i]) + "=" + std::to_string(testing::colour_of(frames.pictures[i]));
      SCOPED_TRACE(near);
      EXPECT_EQ(testing::colour_of(frames.at(t - kFrame)), n % 3);
      EXPECT_EQ(testing::colour_of(frames.at(t + kRepaint + kFrame)), (n + 1) % 3);
      // The tone that the click started, where the click is (and where it left the sink).
      const double due = (c.tone_ms - span.process_time_start_ms) / 1000.0;
      double nearest = 1e9;
      for (double onset : onsets)
        if (std::fabs(onset - due) < std::fabs(nearest - due)) nearest = onset;
      std::printf("%s session %d click %zu: tone heard %+.1f ms from when it left the sink\n", track.track, session, k,
                  (nearest - due) * 1000);
      EXPECT_NEAR(nearest, due, sink == Sink::Busy ? kToneStamp : kIdleToneStamp);
      EXPECT_NEAR(nearest, t, 0.05);
    }
    EXPECT_EQ(onsets.size(), downs.size());
    }
    clicks_before += int(downs.size());
  }
}

TEST(RecordingSync, ClicksScreenAndSoundLineUpOnAQuietMachine) { record_and_check(false); }

TEST(RecordingSync, ClicksScreenAndSoundLineUpWithEveryCoreBusy) { record_and_check(true); }

TEST(RecordingSync, ToneOnAnIdleSinkIsHeardWhereItWasPlayed) { record_and_check(false, Sink::Idle); }

TEST(RecordingSync, ToneOnAnIdleSinkIsHeardWhereItWasPlayedWithEveryCoreBusy) { record_and_check(true, Sink::Idle); }

// The threads that read a recording from the sound server (the name the reader gives its thread).
std::vector<pid_t> sound_reader_threads() {
  std::vector<pid_t> out;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == "vl-pulse-read") out.push_back(pid_t(std::stol(task.path().filename().string())));
  }
  return out;
}

// The system audio's reader held to 1 ms of a core a second for longer than the sound server
// keeps a stream's samples: the server drops what it cannot hold. The tones after the hold are
// heard where they were played, the loss kept as silence of its length and named in the log, and
// the track lasts the session.
TEST(RecordingSync, TonesAfterAStarvedReaderAreHeardWhereTheyWerePlayed) {
  auto group = testing::CpuCgroup::make_share(1000000, 1000);
  if (!group) GTEST_SKIP() << group.error();
  vl_platform::XvfbServer x{std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24"};
  ASSERT_TRUE(x.ok());
  testing::run_first(x.pid());
  PulseServer pulse;
  ASSERT_TRUE(pulse.ok()) << pulse.log();
  testing::run_first(pulse.pid());
  testing::ClickTarget target(PulseServer::kSink, kWidth, kHeight);
  ASSERT_TRUE(target.ok());
  const auto monitors = win::list_monitors();
  ASSERT_FALSE(monitors.empty());
  const fs::path dir = testing::fresh_folder() / "recording";
  RecordingOptions o;
  o.output_dir = dir;
  o.version = "vorelle-test";
  o.target = CaptureTarget{CaptureTarget::Display{monitors.front().number}};
  o.fps = std::uint32_t(kFps);
  o.system_audio = true;
  std::optional<vl_recording::RecordingMetadata> metadata;
  std::size_t clicks_before_release = 0;
  {
    auto recorder = Recorder::start(o, nullptr);
    ASSERT_TRUE(recorder) << recorder.error().fmt();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    click();
    const std::vector<pid_t> readers = sound_reader_threads();
    ASSERT_EQ(readers.size(), 1u);
    ASSERT_TRUE(group->hold_thread(readers[0]));
    // Four bytes a sample, two channels at 48 kHz: the server's 4 MiB last 11 s.
    for (int i = 0; i < 8; ++i) {
      std::this_thread::sleep_for(std::chrono::seconds(2));
      click();
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_GT(group->throttled(), 5) << "the group held nothing back";
    ASSERT_TRUE(testing::CpuCgroup::release_thread(readers[0]));
    clicks_before_release = target.clicks().size();
    // From the first second after the release: the reader catches up with what the server kept
    // at once, and the server's timing places what follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 3; ++i) {
      click();
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_TRUE(recorder->end_session());
    auto finished = Recorder::finish(std::move(*recorder));
    ASSERT_TRUE(finished) << finished.error().fmt();
    metadata = finished->metadata;
  }
  ASSERT_EQ(metadata->sessions.size(), 1u);
  const auto& span = metadata->sessions[0];
  const fs::path system = dir / "channel-2-systemAudio-0.m4a";
  EXPECT_NEAR(duration_of(system), span.duration_ms / 1000.0, kFrame + 0.05);
  const auto onsets = testing::tone_onsets(testing::samples_of(system));
  std::string onset_times;
  for (double onset : onsets) onset_times += " " + std::to_string(onset);
  SCOPED_TRACE("tones at" + onset_times + " s");
  const auto seen = target.clicks();
  ASSERT_EQ(seen.size(), clicks_before_release + 3);
  bool held_tones_in_step = true;
  for (std::size_t n = 0; n < seen.size(); ++n) {
    const double due = (seen[n].tone_ms - span.process_time_start_ms) / 1000.0;
    double nearest = 1e9;
    for (double onset : onsets)
      if (std::fabs(onset - due) < std::fabs(nearest - due)) nearest = onset;
    std::printf("click %zu at %.3f s: tone heard %+.1f ms from when it left the sink\n", n, due, (nearest - due) * 1000);
    // The first tone was read before the hold, the last ones after it: in step. (Those played
    // while it lasted may be lost, or put before a loss the server's timing did not place.)
    if (n == 0 || n >= clicks_before_release) {
      EXPECT_NEAR(nearest, due, kIdleToneStamp) << "click " << n;
    } else if (std::fabs(nearest - due) > kIdleToneStamp) {
      held_tones_in_step = false;
    }
  }
  // A reader that kept up on its millisecond a second lost nothing (every tone of the hold is
  // in step); one that did not names the gap its silence fills.
  const std::string log = testing::read_text(dir / kLogFileName);
  const bool gap_named =
      log.find("[SystemAudioRecorder] Samples were lost; silence keeps their place. gapMs=") != std::string::npos;
  EXPECT_TRUE(held_tones_in_step || gap_named) << "tones of the hold were lost and no gap was named\n" << log;
  if (!gap_named) std::printf("the reader kept up through the hold: nothing was lost\n");
}

}  // namespace
}  // namespace vl_capture

#include "vl_capture/recorder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <thread>

#include "fake_recorder_parts.h"
#include "media_probe.h"
#include "test_folder.h"
#include "vl_capture/disk_room.h"
#include "vl_capture/finish_reserve.h"
#include "vl_json/text_reader.h"
#include "vl_recording/metadata/metadata_reader.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;
using testing::FakeWorld;
using testing::fresh_folder;
using testing::read_text;
using State = RecorderStatus::State;

std::size_t thread_count() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// The count once the threads that were stopped have gone: the kernel wakes a thread's joiner
// before it takes the thread off the process's list, so a count taken right after the join
// can still hold it. A thread left running stays, and the count with it. A count taken before
// may itself still hold such a thread of an earlier test: the checks are that no more remain.
std::size_t threads_once_ended(std::size_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::size_t n = thread_count();
  while (n > expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    n = thread_count();
  }
  return n;
}

RecordingOptions every_source(const fs::path& dir) {
  RecordingOptions o;
  o.output_dir = dir / "recording";
  o.version = "vorelle-test";
  o.target = CaptureTarget{CaptureTarget::Display{1}};
  o.fps = 30;
  o.microphone = "Mic";
  o.system_audio = true;
  o.camera = "lavfi:cam";
  o.record_input = true;
  o.capture_keystrokes = true;
  return o;
}

vl_recording::RecordingMetadata metadata_on_disk(const fs::path& folder) {
  auto value = vl_json::parse(read_text(folder / "metadata.json"));
  EXPECT_TRUE(value);
  auto m = vl_recording::metadata::read_metadata(*value);
  EXPECT_TRUE(m);
  return *m;
}

struct Started {
  std::shared_ptr<FakeWorld> world = std::make_shared<FakeWorld>();
  std::optional<Recorder> recorder;
  fs::path folder;

  explicit Started(RecordingOptions o, std::shared_ptr<CameraRecorder> camera = nullptr) {
    folder = o.output_dir;
    auto r = Recorder::start(std::move(o), std::move(camera), testing::fake_parts(world));
    EXPECT_TRUE(r) << r.error().fmt();
    if (r) recorder.emplace(std::move(*r));
  }
  // Moves the process clock on and ends the session.
  void record_for(double ms) {
    world->process_ms += ms;
    world->unix_ms += ms;
  }
  std::string log() const { return read_text(folder / "zavodarozive.log"); }
  // The log once it holds `line`: its lines reach the file on the log's own thread.
  std::string log_with(std::string_view line) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string text = log();
    while (text.find(line) == std::string::npos && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      text = log();
    }
    return text;
  }
};

TEST(RecorderStart, OpensEverySourceAndSessionZeroInOrder) {
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  EXPECT_EQ(r.recorder->status(), (RecorderStatus{State::Recording, {}}));
  EXPECT_EQ(r.world->journal, (std::vector<std::string>{
                                  "input.start keys", "input.cursor arrow", "cursor.start", "microphone.start",
                                  "systemAudio.start", "camera.open lavfi:cam", "camera.start lavfi:cam",
                                  "display.start", "input.start_session 0",
                                  "microphone.start_session channel-2-microphone-0.m4a",
                                  "systemAudio.start_session channel-3-systemAudio-0.m4a", "display.start_session 0",
                                  "camera.start_session 0 1000", "microphone.begin_session 1000",
                                  "systemAudio.begin_session 1000"}));
  const auto m = metadata_on_disk(r.folder);
  EXPECT_EQ(m.state, "partial");
  // The session under way is noted with no length yet: a kill from now on leaves it named.
  ASSERT_EQ(m.sessions.size(), 1u);
  EXPECT_EQ(m.sessions[0].duration_ms, 0);
  EXPECT_EQ(m.sessions[0].process_time_start_ms, 1000);
  EXPECT_EQ(m.sessions[0].unix_start_ms, 1700000000000);
  EXPECT_NE(r.log_with("[Recorder] Recorder started. version=vorelle-test target=Display { display_id: 1 }").find("[Recorder] Recorder started. version=vorelle-test target=Display { display_id: 1 }"),
            std::string::npos);
  EXPECT_NE(r.log_with("[Recorder] Session 0 started. processTimeStartMs=1000 unixStartMs=1700000000000").find("[Recorder] Session 0 started. processTimeStartMs=1000 unixStartMs=1700000000000"),
            std::string::npos);
}

TEST(RecorderStart, EarlyRefusalsLeaveTheFolderAsItWas) {
  const auto dir = fresh_folder();
  auto world = std::make_shared<FakeWorld>();
  RecordingOptions o = every_source(dir);
  o.fps = 0;
  auto r = Recorder::start(o, nullptr, testing::fake_parts(world));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().fmt(), "invalid configuration: fps must be > 0");
  EXPECT_FALSE(fs::exists(o.output_dir));

  o.fps = 30;
  fs::create_directories(o.output_dir);
  std::ofstream(o.output_dir / "keep.txt") << "x";
  r = Recorder::start(o, nullptr, testing::fake_parts(world));
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().is<RecordingError::OutputExists>());
  EXPECT_TRUE(fs::exists(o.output_dir / "keep.txt"));
  EXPECT_FALSE(fs::exists(o.output_dir / "zavodarozive.log"));
  EXPECT_TRUE(world->journal.empty());

  // An empty folder is taken as it is.
  fs::remove(o.output_dir / "keep.txt");
  Started empty(o);
  EXPECT_TRUE(empty.recorder);
}

// A failure anywhere once the log is open stops what had started and leaves no folder and no
// thread behind.
TEST(RecorderStart, FailureStopsWhatStartedAndRemovesTheFolder) {
  struct Case {
    std::string failing;
    std::vector<std::string> stopped;
  };
  const std::vector<Case> cases = {
      {"input.start", {}},
      {"cursor.start", {"input.stop"}},
      {"microphone.start", {"cursor.stop", "input.stop"}},
      {"systemAudio.start", {"cursor.stop", "input.stop", "microphone.stop"}},
      {"camera.open", {"cursor.stop", "input.stop", "microphone.stop", "systemAudio.stop"}},
      {"camera.start", {"cursor.stop", "input.stop", "microphone.stop", "systemAudio.stop"}},
      {"display.start", {"cursor.stop", "input.stop", "microphone.stop", "systemAudio.stop", "camera.stop"}},
      {"display.start_session",
       {"display.stop", "cursor.stop", "input.stop", "microphone.stop", "systemAudio.stop", "camera.stop"}},
      {"input.start_session",
       {"display.stop", "cursor.stop", "input.stop", "microphone.stop", "systemAudio.stop", "camera.stop"}},
  };
  const auto dir = fresh_folder();
  const std::size_t threads_before = thread_count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    auto world = std::make_shared<FakeWorld>();
    world->failing.emplace(c.failing, RecordingError::capture("no " + c.failing));
    const RecordingOptions o = every_source(dir);
    auto r = Recorder::start(o, nullptr, testing::fake_parts(world));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().fmt(), "capture: no " + c.failing);
    EXPECT_FALSE(fs::exists(o.output_dir));
    EXPECT_LE(threads_once_ended(threads_before), threads_before);
    std::vector<std::string> stops;
    for (const auto& e : world->journal) {
      if (e.ends_with(".stop")) stops.push_back(e);
    }
    EXPECT_EQ(stops, c.stopped);
    EXPECT_FALSE(world->called("display.end_session"));  // no session was running
  }
}

TEST(RecorderStart, TargetsThatCannotBePlannedFailAfterTheLogIsOpen) {
  const auto dir = fresh_folder();
  struct Case {
    CaptureTarget target;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{CaptureTarget::Device{"cam"}}, "recording is not supported on this platform"},
      {{CaptureTarget::Display{7}}, "invalid configuration: unknown display 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto world = std::make_shared<FakeWorld>();
    RecordingOptions o = every_source(dir);
    o.target = c.target;
    auto r = Recorder::start(o, nullptr, testing::fake_parts(world));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().fmt(), c.error);
    EXPECT_FALSE(fs::exists(o.output_dir));
    EXPECT_TRUE(world->journal.empty());
  }
}

TEST(RecorderStart, ChannelsAreNumberedInSourceOrder) {
  struct Case {
    bool microphone, system_audio, camera;
    std::vector<AudioChannel> audio;
    std::optional<std::uint64_t> camera_channel;
  };
  const std::vector<Case> cases = {
      {true, true, true, {{"id:Mic", "microphone", 2}, {std::nullopt, "systemAudio", 3}}, 4},
      {false, true, true, {{std::nullopt, "systemAudio", 2}}, 3},
      {false, false, true, {}, 2},
      {true, false, false, {{"id:Mic", "microphone", 2}}, std::nullopt},
  };
  const auto dir = fresh_folder();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.microphone << c.system_audio << c.camera);
    RecordingOptions o = every_source(dir);
    if (!c.microphone) o.microphone.reset();
    o.system_audio = c.system_audio;
    if (!c.camera) o.camera.reset();
    Started r(o);
    ASSERT_TRUE(r.recorder);
    EXPECT_EQ(r.recorder->info().audio, c.audio);
    if (c.camera_channel) {
      ASSERT_TRUE(r.recorder->info().camera);
      EXPECT_EQ(r.recorder->info().camera->channel, *c.camera_channel);
      EXPECT_EQ(r.world->camera_channel, *c.camera_channel);
    } else {
      EXPECT_FALSE(r.recorder->info().camera);
    }
    for (const AudioChannel& a : c.audio) {
      EXPECT_TRUE(r.world->called(a.kind + ".start_session channel-" + std::to_string(a.channel) + "-" + a.kind +
                                  "-0.m4a"));
    }
    Recorder::cancel(std::move(*r.recorder));
    r.recorder.reset();
  }
}

TEST(RecorderStart, WithoutInputNoInputOrCursorRecorderAndNoKeystrokeFlag) {
  RecordingOptions o = every_source(fresh_folder());
  o.record_input = false;
  Started r(o);
  ASSERT_TRUE(r.recorder);
  EXPECT_FALSE(r.recorder->info().capture_keystrokes);
  for (const auto& e : r.world->journal) EXPECT_FALSE(e.starts_with("input") || e.starts_with("cursor")) << e;
}

TEST(RecorderStart, AGivenCameraIsReusedOnlyForTheChosenName) {
  const auto dir = fresh_folder();
  struct Case {
    std::optional<std::string> chosen;
    std::string given;
    bool opened;
  };
  for (const Case& c : std::vector<Case>{{"lavfi:cam", "lavfi:cam", false},
                                         {"lavfi:cam", "lavfi:other", true},
                                         {std::nullopt, "lavfi:cam", false}}) {
    SCOPED_TRACE(c.given);
    RecordingOptions o = every_source(dir);
    o.camera = c.chosen;
    auto given = testing::fake_camera_reader(c.given);
    std::weak_ptr<CameraRecorder> watch = given;
    Started r(o, std::move(given));
    ASSERT_TRUE(r.recorder);
    EXPECT_EQ(r.world->called("camera.open lavfi:cam"), c.opened);
    // Held only by the repeater when reused; released otherwise.
    EXPECT_EQ(watch.expired(), c.opened || !c.chosen);
    Recorder::cancel(std::move(*r.recorder));
    r.recorder.reset();
  }
}

TEST(RecorderSessions, EndSessionTellsEveryRecorderEvenAfterAFailure) {
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  r.world->failing.emplace("camera.end_session", RecordingError::capture("camera repeater stopped"));
  r.world->journal.clear();
  r.record_for(4000);
  auto ended = r.recorder->end_session();
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error().fmt(), "capture: camera repeater stopped");
  EXPECT_EQ(r.world->journal,
            (std::vector<std::string>{"camera.hold_session", "display.end_session", "microphone.end_session 5000",
                                      "systemAudio.end_session 5000", "input.end_session", "camera.end_session 5000"}));
  EXPECT_EQ(r.recorder->status(), RecorderStatus::failed("capture: camera repeater stopped"));
  ASSERT_EQ(r.recorder->info().sessions.size(), 1u);
  EXPECT_EQ(r.recorder->info().sessions[0], (SessionSpan{0, 1000, 5000, 1.7e12, 1.7e12 + 4000}));
  EXPECT_EQ(metadata_on_disk(r.folder).sessions.size(), 1u);
  const std::string log = r.log_with("[Recorder] Session 0 ended. durationMs=4000");
  EXPECT_NE(log.find("error    [Recorder] camera: capture: camera repeater stopped"), std::string::npos);
  EXPECT_NE(log.find("[Recorder] Session 0 video finished. frames=60"), std::string::npos);
  EXPECT_NE(log.find("[Recorder] Session 0 ended. durationMs=4000"), std::string::npos);

  // Resuming leaves Failed; with two failures both are logged and the first is returned.
  ASSERT_TRUE(r.recorder->start_session());
  EXPECT_EQ(r.recorder->status().state, State::Recording);
  // The resumed session is noted on disk beside the ended one, with no length yet.
  const auto resumed = metadata_on_disk(r.folder);
  ASSERT_EQ(resumed.sessions.size(), 2u);
  EXPECT_EQ(resumed.sessions[0].duration_ms, 4000);
  EXPECT_EQ(resumed.sessions[1].duration_ms, 0);
  EXPECT_EQ(resumed.sessions[1].process_time_start_ms, *r.recorder->running_session_start_ms());
  r.world->failing.emplace("microphone.end_session", RecordingError{RecordingError::Audio{"device lost"}});
  r.record_for(1000);
  ended = r.recorder->end_session();
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error().fmt(), "audio: device lost");
  EXPECT_NE(r.log_with("[Recorder] microphone: audio: device lost").find("[Recorder] microphone: audio: device lost"), std::string::npos);
  EXPECT_EQ(r.recorder->info().sessions.size(), 2u);
  EXPECT_EQ(r.recorder->info().sessions[1].index, 1u);

  // With no session running nothing is told and nothing is written.
  r.world->journal.clear();
  EXPECT_TRUE(r.recorder->end_session());
  EXPECT_TRUE(r.world->journal.empty());
}

TEST(RecorderSessions, AFailedSessionStartKeepsTheIndexAndTheStatus) {
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  ASSERT_TRUE(r.recorder->end_session());
  r.world->failing.emplace("display.start_session", RecordingError::capture("x11grab refused"));
  r.world->journal.clear();
  auto again = r.recorder->start_session();
  ASSERT_FALSE(again);
  EXPECT_EQ(r.recorder->status().state, State::Paused);
  for (const auto& e : r.world->journal) EXPECT_FALSE(e.starts_with("camera.start_session")) << "it waits for the display's picture";
  for (const auto& e : r.world->journal) EXPECT_EQ(e.find("begin_session"), std::string::npos) << e;
  r.world->failing.clear();
  ASSERT_TRUE(r.recorder->start_session());
  EXPECT_EQ(r.world->count("display.start_session 1"), 2);
}

TEST(RecorderSessions, TheSessionRunsFromTheDisplaysFirstPictureToTheEndOfItsVideo) {
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  ASSERT_TRUE(r.recorder->end_session());
  // ffmpeg grabbed its first picture 120 ms before the Recorder heard of it: every file's time 0
  // is that picture, on both clocks.
  r.world->display_delay_ms = 120;
  r.record_for(1000);
  r.world->journal.clear();
  ASSERT_TRUE(r.recorder->start_session());
  EXPECT_TRUE(r.world->called("microphone.begin_session 1880"));
  EXPECT_TRUE(r.world->called("systemAudio.begin_session 1880"));
  EXPECT_TRUE(r.world->called("camera.start_session 1 1880"));
  // Its ffmpeg stops 70 ms after it was asked to: the session ends where the video does.
  r.world->display_tail_ms = 70;
  r.record_for(500);
  ASSERT_TRUE(r.recorder->end_session());
  EXPECT_TRUE(r.world->called("microphone.end_session 2570"));
  EXPECT_TRUE(r.world->called("camera.end_session 2570"));
  EXPECT_EQ(r.recorder->info().sessions[1], (SessionSpan{1, 1880, 2570, 1.7e12 + 880, 1.7e12 + 1570}));
  // A video cut short (its capture died 1.5 s before) ends the session where it ends too: the
  // project is as long as its screen, and every other file ends there.
  ASSERT_TRUE(r.recorder->start_session());
  r.world->display_tail_ms = -1500;
  r.world->display_cut_short = true;
  r.record_for(3000);
  ASSERT_TRUE(r.recorder->end_session());
  EXPECT_TRUE(r.world->called("microphone.end_session 4000"));
  EXPECT_TRUE(r.world->called("camera.end_session 4000"));
  EXPECT_EQ(r.recorder->info().sessions[2].process_end_ms, 4000);
}

// An audio writer holds back only its newest samples: one told the session's end long after it
// (the screen's encoder caught up for seconds on a busy machine) wrote on past it, and its file
// is cut to the session; one told in time is left as its writer made it.
TEST(RecorderSessions, AnAudioFileToldItsEndLongAfterItIsCutToTheSession) {
  const struct {
    const char* name;
    double told_after_ms;
    double seconds;
  } cases[] = {{"told 5 s late", 5000, 3.0}, {"told in time", 300, 8.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Started r(every_source(fresh_folder()));
    ASSERT_TRUE(r.recorder);
    r.record_for(3000);
    // What the writers left: 8 s, as if they wrote on while the video caught up.
    const std::vector<fs::path> audio{r.folder / "channel-2-microphone-0.m4a", r.folder / "channel-3-systemAudio-0.m4a"};
    for (const fs::path& file : audio) {
      auto made = vl_platform::run_to_completion(vl_platform::Command{
          "ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=8", "-c:a", "aac", file.string()}});
      ASSERT_TRUE(made && made->exit_code == 0);
    }
    r.world->seen = [&](const std::string& what) {
      if (what != "display.end_session") return;
      r.world->process_ms += c.told_after_ms;
      r.world->display_tail_ms = -c.told_after_ms;
    };
    ASSERT_TRUE(r.recorder->end_session());
    EXPECT_EQ(r.recorder->info().sessions[0].process_end_ms, 4000);
    for (const fs::path& file : audio) {
      SCOPED_TRACE(file.filename().string());
      EXPECT_NEAR(testing::number(testing::probe(file), "duration"), c.seconds, 0.03);
    }
  }
}

TEST(RecorderSessions, TheRunningStartAndTheMicrophoneLevelAreReadable) {
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  EXPECT_EQ(r.recorder->running_session_start_ms(), 1000.0);
  for (const auto& [level, shown] : std::vector<std::pair<float, float>>{
           {0.5f, 0.5f}, {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 0}}) {
    r.world->input_level = level;
    EXPECT_EQ(r.recorder->microphone_level(), shown);
  }
  ASSERT_TRUE(r.recorder->end_session());
  EXPECT_EQ(r.recorder->running_session_start_ms(), std::nullopt);

  RecordingOptions silent = every_source(fresh_folder());
  silent.microphone.reset();
  Started quiet(silent);
  ASSERT_TRUE(quiet.recorder);
  EXPECT_EQ(quiet.recorder->microphone_level(), std::nullopt);
}

TEST(RecorderSessions, StoppingTwiceStopsOnceAndReleaseAfterwardsDoesNothing) {
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  ASSERT_TRUE(r.recorder->end_session());
  r.recorder->stop_recorders();
  r.recorder->stop_recorders();
  for (const std::string part : {"display", "cursor", "input", "microphone", "systemAudio", "camera"}) {
    EXPECT_EQ(r.world->count(part + ".stop"), 1) << part;
  }
  const auto journal = r.world->journal;
  auto finished = Recorder::finish(std::move(*r.recorder));
  ASSERT_TRUE(finished) << finished.error().fmt();
  r.recorder.reset();
  EXPECT_EQ(r.world->journal, journal);  // finish and release found nothing left to stop
}

TEST(RecorderSessions, ReleasingWhileRecordingEndsTheSessionAndStopsEverything) {
  const std::size_t threads_before = thread_count();
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  r.record_for(2000);
  r.recorder.reset();
  EXPECT_TRUE(r.world->called("display.end_session"));
  EXPECT_EQ(r.world->count("camera.stop"), 1);
  EXPECT_LE(threads_once_ended(threads_before), threads_before);
  const auto m = metadata_on_disk(r.folder);
  EXPECT_EQ(m.state, "partial");
  ASSERT_EQ(m.sessions.size(), 1u);
  EXPECT_EQ(m.sessions[0].duration_ms, 2000);
}

TEST(RecorderMarkers, CountRecordedTimeOnly) {
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  EXPECT_TRUE(r.recorder->markers().empty());
  r.record_for(4000);
  ASSERT_TRUE(r.recorder->end_session());
  r.record_for(9000);  // paused time does not count
  ASSERT_TRUE(r.recorder->start_session());
  r.record_for(6000);
  ASSERT_TRUE(r.recorder->end_session());
  r.recorder->add_marker();  // paused: the end of the recorded time
  r.recorder->add_marker();
  ASSERT_TRUE(r.recorder->start_session());
  r.record_for(1500);
  r.recorder->add_marker();
  r.world->process_ms += 0.25;
  r.recorder->add_marker();
  EXPECT_EQ(r.recorder->markers(), (std::vector<double>{10000, 10000, 11500, 11500.25}));
  EXPECT_NE(r.log_with("[Recorder] Marker added at 11500 ms").find("[Recorder] Marker added at 11500 ms"), std::string::npos);
  EXPECT_NE(r.log_with("[Recorder] Marker added at 11500.25 ms").find("[Recorder] Marker added at 11500.25 ms"), std::string::npos);
}

TEST(RecorderStatusTest, TheDisplaysLastErrorWinsWhileItIsThere) {
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  r.world->display_last_error = "capture: ffmpeg exited with status 1";
  EXPECT_EQ(r.recorder->status(), RecorderStatus::failed("capture: ffmpeg exited with status 1"));
  ASSERT_TRUE(r.recorder->end_session());
  EXPECT_EQ(r.recorder->status().state, State::Failed);
  r.world->display_last_error.reset();
  EXPECT_EQ(r.recorder->status().state, State::Paused);
}

// The disk's bytes a file takes (its allocated blocks, not its length).
std::uint64_t allocated_bytes(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? std::uint64_t(st.st_blocks) * 512 : 0;
}

// The watch measures the disk over a second: a disk that keeps less than the floor and the most the
// recording wrote in a second for five seconds stops it, and so does a recorder whose ffmpeg
// ended, by its name, at any look. Each row: the free bytes at each look, a second apart, and
// what ended.
TEST(RecorderWatch, StopsForAFullDiskOrAFailedRecorder) {
  using Cause = RecordingStop::Cause;
  constexpr std::uint64_t MiB = 1 << 20;
  struct Case {
    const char* name;
    std::vector<std::optional<std::uint64_t>> free;  // one look a second
    std::map<std::string, std::string> ended;
    std::optional<RecordingStop> last;  // what the last look says
  };
  const std::vector<Case> cases{
      {"room enough", {100 * MiB, 99 * MiB, 98 * MiB}, {}, std::nullopt},
      {"under the floor", {100 * MiB, 7 * MiB}, {}, RecordingStop{Cause::DiskFull, {}, {}}},
      {"the disk cannot be asked", {std::nullopt, std::nullopt}, {}, std::nullopt},
      // 2 MiB a second: 8 + 10 MiB kept, so 18 MiB free goes on and 16 stops it.
      {"writing fast keeps more", {24 * MiB, 22 * MiB, 20 * MiB, 18 * MiB}, {}, std::nullopt},
      {"and stops earlier", {24 * MiB, 22 * MiB, 20 * MiB, 18 * MiB, 16 * MiB}, {},
       RecordingStop{Cause::DiskFull, {}, {}}},
      {"the display's ffmpeg ended", {100 * MiB}, {{"display", "ffmpeg exited with exit code: 137"}},
       RecordingStop{Cause::RecorderFailed, "display", "ffmpeg exited with exit code: 137"}},
      {"the microphone's ffmpeg ended", {100 * MiB}, {{"microphone", "ffmpeg exited with exit code: 1: No space left on device"}},
       RecordingStop{Cause::RecorderFailed, "microphone", "ffmpeg exited with exit code: 1: No space left on device"}},
      {"the system audio's", {100 * MiB}, {{"systemAudio", "broken pipe"}},
       RecordingStop{Cause::RecorderFailed, "system audio", "broken pipe"}},
      {"the camera's", {100 * MiB}, {{"camera", "ffmpeg exited with exit code: 137"}},
       RecordingStop{Cause::RecorderFailed, "camera", "ffmpeg exited with exit code: 137"}},
      {"a full disk is named first", {5 * MiB}, {{"display", "ffmpeg exited with exit code: 1"}},
       RecordingStop{Cause::DiskFull, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Started r(every_source(fresh_folder()));
    ASSERT_TRUE(r.recorder);
    std::optional<RecordingStop> said;
    for (std::size_t i = 0; i < c.free.size(); ++i) {
      if (i + 1 == c.free.size()) r.world->ended = c.ended;
      r.world->free_bytes = c.free[i];
      said = r.recorder->watch();
      if (i + 1 < c.free.size()) {
        EXPECT_EQ(said, std::nullopt) << "look " << i;
      }
      // A look within the second says the same: the rate is measured over a second.
      r.record_for(500);
      EXPECT_EQ(r.recorder->watch(), said) << "look " << i << " and a half";
      r.record_for(500);
    }
    EXPECT_EQ(said, c.last);
  }
}

// Another program fills the disk at once between two looks a second apart: the next look, however
// soon, stops the recording and gives the recorders the room held for them, as their writes fail
// from then on.
TEST(RecorderWatch, ADiskFilledAtOnceStopsAtTheNextLookAndFreesTheRecordersRoom) {
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  const fs::path reserve = r.folder / kFinishReserveName;
  r.world->free_bytes = std::uint64_t(100) << 20;
  EXPECT_EQ(r.recorder->watch(), std::nullopt);
  r.record_for(50);
  r.world->free_bytes = 0;
  EXPECT_EQ(r.recorder->watch(), (RecordingStop{RecordingStop::Cause::DiskFull, {}, {}}));
  EXPECT_LE(allocated_bytes(reserve), kFinishWritingBytes);
  EXPECT_GE(allocated_bytes(reserve), kFinishWritingBytes / 2);
}

// The bar watches at every frame, and a look at the recorders reads each ffmpeg's threads in
// /proc: they are looked at every quarter second, a watch in between says what the last look
// found, and a failure once found is named at every later watch.
TEST(RecorderWatch, LooksAtTheRecordersEveryQuarterSecond) {
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  r.world->free_bytes = std::uint64_t(100) << 20;
  EXPECT_EQ(r.recorder->watch(), std::nullopt);
  r.world->ended["microphone"] = "ffmpeg was stopped";
  const RecordingStop failed{RecordingStop::Cause::RecorderFailed, "microphone", "ffmpeg was stopped"};
  for (int frame = 1; frame <= 2; ++frame) {
    r.record_for(100);
    EXPECT_EQ(r.recorder->watch(), std::nullopt) << "frame " << frame;
  }
  r.record_for(100);
  EXPECT_EQ(r.recorder->watch(), failed);
  r.record_for(10);
  EXPECT_EQ(r.recorder->watch(), failed);
}

TEST(RecorderCancel, RemovesTheFolderAfterStoppingEverything) {
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  Recorder::cancel(std::move(*r.recorder));
  EXPECT_TRUE(r.world->called("display.end_session"));
  EXPECT_EQ(r.world->count("input.stop"), 1);
  EXPECT_FALSE(fs::exists(r.folder));
  r.recorder.reset();
  EXPECT_EQ(r.world->count("input.stop"), 1);
}

// A recorder whose ffmpeg is found not running while the session ends (the user's Stop during a
// hang; the end's own looks end it) is named by the finish, as the watch would have named it;
// a finish where every recorder ran names none.
TEST(RecorderFinish, NamesARecorderThatFailedWhileTheSessionEnded) {
  for (const bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "the microphone fails at the end" : "every recorder runs");
    Started r(every_source(fresh_folder()));
    ASSERT_TRUE(r.recorder);
    r.record_for(3000);
    EXPECT_EQ(r.recorder->watch(), std::nullopt);
    r.world->seen = [&](const std::string& what) {
      if (fails && what == "microphone.end_session") r.world->ended["microphone"] = "ffmpeg was stopped";
    };
    auto done = Recorder::finish(std::move(*r.recorder));
    ASSERT_TRUE(done) << done.error().fmt();
    const std::optional<RecordingStop> expected =
        fails ? std::optional(RecordingStop{RecordingStop::Cause::RecorderFailed, "microphone", "ffmpeg was stopped"})
              : std::nullopt;
    EXPECT_EQ(done->failed, expected);
  }
}

TEST(RecorderFinish, WritesCompleteMetadataWithEverySession) {
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  r.record_for(3000);
  ASSERT_TRUE(r.recorder->end_session());
  ASSERT_TRUE(r.recorder->start_session());
  r.record_for(2000);
  auto done = Recorder::finish(std::move(*r.recorder));
  ASSERT_TRUE(done) << done.error().fmt();
  EXPECT_FALSE(done->warning);
  EXPECT_EQ(done->metadata.state, "complete");
  EXPECT_EQ(done->metadata.sessions.size(), 2u);
  EXPECT_EQ(metadata_on_disk(r.folder), done->metadata);
  EXPECT_NE(r.log().find("[Recorder] Recording complete. sessions=2 durationMs=5000"), std::string::npos);
}

TEST(RecorderFinish, WhilePausedNoSessionIsEnded) {
  Started r(every_source(fresh_folder()));
  ASSERT_TRUE(r.recorder);
  ASSERT_TRUE(r.recorder->end_session());
  r.world->journal.clear();
  auto done = Recorder::finish(std::move(*r.recorder));
  ASSERT_TRUE(done);
  EXPECT_EQ(done->metadata.sessions.size(), 1u);
  EXPECT_FALSE(r.world->called("display.end_session"));
}


// The finish's room is held in the folder from the start. As the last session ends, most of it
// goes to the recorders where the disk lacks the room their last writes take (or cannot tell);
// with room on the disk it stays held whole, so that a disk filled from then on leaves the
// finish its room. All of it goes once they have stopped, before the metadata is written. A
// release without a finish gives it back the same way.
TEST(RecorderFinish, TheRoomHeldFromTheStartGoesToTheRecordersThenToTheFinish) {
  const struct {
    const char* disk;
    std::optional<std::uint64_t> free;
    bool given_to_recorders;
  } disks[] = {{"free room unknown", std::nullopt, true},
               {"almost full", 1 << 20, true},
               {"with room", 1ull << 30, false}};
  for (const auto& disk : disks) {
    for (const bool finish : {true, false}) {
      SCOPED_TRACE(std::string(disk.disk) + (finish ? ", finished" : ", released"));
      Started r(every_source(fresh_folder()));
      ASSERT_TRUE(r.recorder);
      r.world->free_bytes = disk.free;
      const fs::path reserve = r.folder / kFinishReserveName;
      EXPECT_GE(allocated_bytes(reserve), kFinishReserveBytes);
      std::optional<std::uint64_t> held_while_ending;
      r.world->seen = [&](const std::string& what) {
        if (what == "display.end_session") held_while_ending = allocated_bytes(reserve);
      };
      if (finish) {
        ASSERT_TRUE(Recorder::finish(std::move(*r.recorder)));
      } else {
        r.recorder.reset();
      }
      ASSERT_TRUE(held_while_ending) << "the display was not told the session's end";
      if (disk.given_to_recorders) {
        EXPECT_LE(*held_while_ending, kFinishWritingBytes);
        EXPECT_GE(*held_while_ending, kFinishWritingBytes / 2);
      } else {
        EXPECT_GE(*held_while_ending, kFinishReserveBytes);
      }
      EXPECT_FALSE(fs::exists(reserve));
      EXPECT_TRUE(fs::exists(r.folder / "metadata.json"));
    }
  }
}

// The metadata writer's error first, then a failed display capture; a recorder that failed to
// end the last session leaves a recording that can still be opened, with its error beside it.
TEST(RecorderFinish, ErrorsInOrderOfPrecedence) {
  {
    SCOPED_TRACE("metadata cannot be written");
    Started r(every_source(fresh_folder()));
    ASSERT_TRUE(r.recorder);
    r.world->display_last_error = "capture: broken";
    fs::remove(r.folder / "metadata.json");
    fs::create_directories(r.folder / "metadata.json" / "in-the-way");
    auto done = Recorder::finish(std::move(*r.recorder));
    ASSERT_FALSE(done);
    EXPECT_TRUE(done.error().is<RecordingError::Io>()) << done.error().fmt();
    EXPECT_EQ(r.log().find("Recording complete."), std::string::npos);
    // The recording's own log says why it did not finish.
    EXPECT_NE(r.log().find("error    [Recorder] Finish failed: " + done.error().fmt()), std::string::npos) << r.log();
    EXPECT_TRUE(fs::exists(r.folder));
  }
  {
    SCOPED_TRACE("display capture failed");
    Started r(every_source(fresh_folder()));
    ASSERT_TRUE(r.recorder);
    r.world->failing.emplace("camera.end_session", RecordingError::capture("camera repeater stopped"));
    r.world->display_last_error = "capture: ffmpeg exited with status 1";
    auto done = Recorder::finish(std::move(*r.recorder));
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().fmt(), "capture: capture: ffmpeg exited with status 1");
    EXPECT_NE(r.log().find("error    [Recorder] Finish failed: capture: capture: ffmpeg exited with status 1"),
              std::string::npos)
        << r.log();
    EXPECT_EQ(metadata_on_disk(r.folder).state, "complete");
    EXPECT_NE(r.log().find("Recording complete. sessions=1"), std::string::npos);
  }
  {
    SCOPED_TRACE("a recorder failed at the last session's end");
    Started r(every_source(fresh_folder()));
    ASSERT_TRUE(r.recorder);
    r.world->failing.emplace("camera.end_session", RecordingError::capture("camera repeater stopped"));
    auto done = Recorder::finish(std::move(*r.recorder));
    ASSERT_TRUE(done) << done.error().fmt();
    ASSERT_TRUE(done->warning);
    EXPECT_EQ(done->warning->fmt(), "capture: camera repeater stopped");
    EXPECT_EQ(done->metadata.state, "complete");
    EXPECT_EQ(done->metadata.sessions.size(), 1u);
  }
}

}  // namespace
}  // namespace vl_capture

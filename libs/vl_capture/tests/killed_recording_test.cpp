// A recording whose program is killed (kill -9) halfway: the recorders' ffmpeg are told to end
// as their parent goes, and what they closed must stay readable. The recording runs in a child
// process, this test program started again on the one test below that records until killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ffmpeg_killer.h"
#include "media_probe.h"
#include "test_folder.h"
#include "vl_capture/finish_reserve.h"
#include "vl_capture/recorder.h"
#include "vl_capture/win.h"
#include "vl_media/segment_playlist.h"
#include "vl_platform/pulse_server.h"
#include "vl_platform/xvfb_server.h"
#include "vl_recording/metadata/metadata_writer.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kFolderVariable = "VL_TEST_RECORD_UNTIL_KILLED";

// Run only as the child of the test below: a recording of the display, the microphone and a
// camera into the folder it is given, until it is killed.
TEST(KilledRecording, DISABLED_RecordsUntilKilled) {
  const char* folder = std::getenv(kFolderVariable);
  if (!folder) GTEST_SKIP() << "run by KilledRecording.EveryTrackReadsToItsLastWholeSegment";
  const auto monitors = win::list_monitors();
  ASSERT_FALSE(monitors.empty());
  RecordingOptions o;
  o.output_dir = folder;
  o.version = "vorelle-test";
  o.target = CaptureTarget{CaptureTarget::Display{monitors.front().number}};
  o.fps = 30;
  o.microphone = "default";
  o.camera = "lavfi:testsrc=size=320x240:rate=30";
  auto recorder = Recorder::start(o, nullptr);
  ASSERT_TRUE(recorder) << recorder.error().fmt();
  for (;;) {
    (void)recorder->watch();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

// This test program, started on the test above to record into `folder`.
pid_t start_recording_child(const fs::path& folder) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string variable = std::string(kFolderVariable) + "=" + folder.string();
  ::setenv(kFolderVariable, folder.c_str(), 1);
  std::vector<std::string> args = {self, "--gtest_also_run_disabled_tests",
                                   "--gtest_filter=KilledRecording.DISABLED_RecordsUntilKilled"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::unsetenv(kFolderVariable);
  return pid;
}

bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto until = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Each ffmpeg still working in `folder`, as a failure names it.
std::string running_ffmpeg(const fs::path& folder) {
  std::string out;
  for (const pid_t pid : testing::ffmpeg_in(folder)) out += "\n  " + std::to_string(pid) + " " + vl::testing::describe_process(pid);
  return out;
}

// The whole segments of a playlist's stem on disk, counted from the first.
std::size_t whole_segments(const fs::path& playlist) {
  std::size_t n = 0;
  for (;; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "-%04zu.m4s", n + 1);
    if (!vl_media::segment_whole(playlist.parent_path() / (playlist.stem().string() + name))) return n;
  }
}

// kill -9 of the recording's program 6 s in: no playlist is left empty, and the next recording's
// start beside it removes its reserve and makes every track read to its last whole segment. The
// folder stays "partial", and the session the kill cut short, noted as it began, ends where its
// screen's video does.
TEST(KilledRecording, EveryTrackReadsToItsLastWholeSegment) {
  vl_platform::XvfbServer x{"320x240x24"};
  ASSERT_TRUE(x.ok());
  vl_platform::PulseServer pulse;
  ASSERT_TRUE(pulse.ok()) << pulse.log();
  const fs::path parent = testing::fresh_folder();
  const fs::path folder = parent / "killed";
  const pid_t child = start_recording_child(folder);
  ASSERT_GT(child, 0);
  const bool recorded = wait_for(
      [&] {
        return fs::exists(folder / "channel-1-display-0-0003.m4s") && fs::exists(folder / "channel-3-camera-0-0003.m4s");
      },
      std::chrono::seconds(60));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(recorded) << "the recording did not get to its third segments";
  // Its ffmpeg end as their parent goes.
  ASSERT_TRUE(wait_for([&] { return testing::ffmpeg_in(folder).empty(); }, std::chrono::seconds(30)))
      << "still running 30 s after the kill:" << running_ffmpeg(folder);

  const std::vector<fs::path> playlists = {folder / "channel-1-display-0.m3u8", folder / "channel-3-camera-0.m3u8"};
  for (const fs::path& playlist : playlists) {
    std::error_code ec;
    EXPECT_FALSE(fs::exists(playlist, ec) && fs::file_size(playlist, ec) == 0)
        << playlist.filename() << " was left empty";
  }
  EXPECT_TRUE(fs::exists(folder / kFinishReserveName));

  // The next recording's start: the first thing it does is hold its own room.
  const fs::path next = parent / "next";
  fs::create_directories(next);
  auto reserve = FinishReserve::hold(next, 1 << 20);
  ASSERT_TRUE(reserve) << reserve.error().fmt();
  EXPECT_FALSE(fs::exists(folder / kFinishReserveName)) << "the killed recording's reserve is still there";
  EXPECT_TRUE(fs::exists(next / kFinishReserveName));
  for (const fs::path& playlist : playlists) {
    SCOPED_TRACE(playlist.filename().string());
    EXPECT_TRUE(vl_media::playlist_finished(playlist));
    EXPECT_EQ(testing::read_errors(playlist), "");
    const std::size_t whole = whole_segments(playlist);
    EXPECT_GE(whole, 2u);
    EXPECT_EQ(testing::listed_segment_seconds(playlist).size(), whole);
  }
  auto metadata = vl_recording::load_recording_metadata(folder);
  ASSERT_TRUE(metadata) << metadata.error().fmt();
  EXPECT_EQ(metadata->state, "partial");
  ASSERT_EQ(metadata->sessions.size(), 1u) << "the session under way is not in the metadata";
  const std::optional<double> video_ms = vl_media::listed_length_ms(playlists[0]);
  ASSERT_TRUE(video_ms);
  EXPECT_EQ(metadata->sessions[0].duration_ms, *video_ms);
  EXPECT_EQ(vl_recording::display_recorder(*metadata)->sessions.at(0).output_filename, "channel-1-display-0.m3u8");
  const fs::path microphone = folder / "channel-2-microphone-0.m4a";
  EXPECT_EQ(testing::read_errors(microphone), "");
  EXPECT_GT(testing::number(testing::probe(microphone), "duration"), 1.0);
}

// Only a reserve of ours that no program holds is taken: one a running recording holds (in this
// program or another) stays, and so does one in a folder without a recording's metadata.
TEST(KilledRecording, OnlyAnUnheldReserveOfOursIsRemoved) {
  const fs::path parent = testing::fresh_folder();
  const auto recording_folder = [&](const char* name, bool ours) {
    const fs::path dir = parent / name;
    fs::create_directories(dir);
    if (ours) {
      EXPECT_TRUE(vl_recording::metadata::write_metadata(RecordingInfo{}, dir, "partial"));
    }
    return dir;
  };
  const fs::path running = recording_folder("running", true);
  auto held = FinishReserve::hold(running, 1 << 20);
  ASSERT_TRUE(held);
  const fs::path left = recording_folder("left", true);
  const fs::path other = recording_folder("other", false);
  for (const fs::path& dir : {left, other}) std::ofstream(dir / kFinishReserveName) << "room";

  auto reserve = FinishReserve::hold(recording_folder("next", false), 1 << 20);
  ASSERT_TRUE(reserve);
  EXPECT_TRUE(fs::exists(running / kFinishReserveName));
  EXPECT_FALSE(fs::exists(left / kFinishReserveName));
  EXPECT_TRUE(fs::exists(other / kFinishReserveName));
}

}  // namespace
}  // namespace vl_capture

// A recording whose program is killed (kill -9) halfway: the recorders' ffmpeg are killed as
// their parent goes, and what they wrote must stay readable. The recording runs in a child
// process, this test program started again on the one test below that records until killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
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

// The processes `parent` started, each with what it runs, as a failure names them.
std::vector<std::pair<pid_t, std::string>> children_of(pid_t parent) {
  std::vector<std::pair<pid_t, std::string>> found;
  for (const pid_t pid : vl::testing::proc_ids("/proc"))
    if (auto stat = vl::testing::read_proc_stat(fs::path("/proc") / std::to_string(pid)); stat && stat->parent() == parent)
      found.emplace_back(pid, vl::testing::describe_process(pid));
  return found;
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
  // The recording's ffmpeg come to this program when their parent goes, so that how each of
  // them ended can be read.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  struct ReapNoMore {
    ~ReapNoMore() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
  } reap_no_more;
  const pid_t child = start_recording_child(folder);
  ASSERT_GT(child, 0);
  const bool recorded = wait_for(
      [&] {
        return fs::exists(folder / "channel-1-display-0-0003.m4s") && fs::exists(folder / "channel-3-camera-0-0003.m4s");
      },
      std::chrono::seconds(60));
  const std::vector<std::pair<pid_t, std::string>> ffmpeg = children_of(child);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(recorded) << "the recording did not get to its third segments";
  // Every one of its ffmpeg (the screen's, the camera's reader and writer, the sound's) is killed
  // as it goes. A signal to end would come once for each of the program's threads as they end,
  // and at the fourth ffmpeg exits from inside its signal handler, which can wait for ever on a
  // lock its own cleanup held.
  EXPECT_EQ(ffmpeg.size(), 4u);
  std::string not_killed;
  for (const auto& [one, what] : ffmpeg) {
    const pid_t pid = one;
    int ended = 0;
    if (!wait_for([&] { return ::waitpid(pid, &ended, WNOHANG) == pid; }, std::chrono::seconds(30)))
      not_killed += "\n  still running 30 s after the kill: " + vl::testing::describe_process(pid);
    else if (!WIFSIGNALED(ended) || WTERMSIG(ended) != SIGKILL)
      not_killed += "\n  ended by itself (status " + std::to_string(ended) + "): " + what;
  }
  EXPECT_EQ(not_killed, "");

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

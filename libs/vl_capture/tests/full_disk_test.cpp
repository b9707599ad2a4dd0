// A recording whose disk another program fills to the last byte at once: a small tmpfs of the
// test's own (mounted as root), filled by one file written until the disk refuses more. The
// recorders' writes meet the full disk before the recording's look does; what finish leaves
// must still be read by ffprobe without an error, track by track.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "cpu_cgroup.h"
#include "ffmpeg_killer.h"
#include "media_probe.h"
#include "test_folder.h"
#include "vl_capture/recorder.h"
#include "vl_capture/win.h"
#include "vl_platform/child_process.h"
#include "vl_platform/pulse_server.h"
#include "vl_platform/xvfb_server.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A tmpfs mounted on `dir` for the test's life.
class SmallDisk {
 public:
  SmallDisk(const fs::path& dir, const std::string& size) : dir_(dir) {
    auto ran = vl_platform::run_to_completion(
        vl_platform::Command{"mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", dir.string()}});
    ok_ = ran && ran->exit_code == 0;
  }
  ~SmallDisk() {
    if (ok_) (void)vl_platform::run_to_completion(vl_platform::Command{"umount", {"-l", dir_.string()}});
  }
  bool ok() const { return ok_; }

 private:
  fs::path dir_;
  bool ok_ = false;
};

// Writes `file` until the disk takes no byte more, in pieces ever smaller, as one dd would.
void fill(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::vector<char> zeros(1 << 20, 0);
  for (std::size_t piece = zeros.size(); piece > 0; piece /= 2) {
    while (::write(fd, zeros.data(), piece) == ssize_t(piece)) {
    }
  }
  ::close(fd);
}

// The longest stretch between two packets of `file`'s first stream, in seconds: a segment the
// playlist lists whose media was never written leaves one as long as itself.
double largest_gap_s(const fs::path& file) {
  auto ran = vl_platform::run_to_completion(vl_platform::Command{
      "ffprobe", {"-v", "error", "-select_streams", "0", "-show_entries", "packet=pts_time", "-of", "csv=p=0",
                  file.string()}});
  if (!ran) return 1e9;
  std::vector<double> times;
  std::istringstream lines(ran->stdout_bytes);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) times.push_back(std::atof(line.c_str()));
  std::sort(times.begin(), times.end());
  double gap = 0;
  for (std::size_t i = 1; i < times.size(); ++i) gap = std::max(gap, times[i] - times[i - 1]);
  return gap;
}

// The folder the test's tmpfs goes on, empty. A disk that a crashed run of the same test left
// mounted there is unmounted first, or the folder could not be emptied.
fs::path disk_folder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path stale = fs::path(VL_TEST_TMP) / test->test_suite_name() / test->name() / "disk";
  if (fs::exists(stale)) (void)vl_platform::run_to_completion(vl_platform::Command{"umount", {"-l", stale.string()}});
  const fs::path disk = testing::fresh_folder() / "disk";
  fs::create_directories(disk);
  return disk;
}

// The display's recording into `folder`, at 30 pictures a second.
RecordingOptions display_recording(const fs::path& folder, std::uint32_t monitor) {
  RecordingOptions o;
  o.output_dir = folder;
  o.version = "vorelle-test";
  o.target = CaptureTarget{CaptureTarget::Display{monitor}};
  o.fps = 30;
  return o;
}

void wait_for(const fs::path& file) {
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (!fs::exists(file) && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// When the disk fills: during the recording (its recorders meet the full disk, then its look
// does), or just after Stop, while the recorders write their last and the finish its files.
enum class Filled { DuringTheRecording, JustAfterStop };

// A recording of the screen, the microphone and a camera on a 48 MiB disk another program fills
// at once; what the finish says each track kept.
struct FilledRecording {
  fs::path folder;
  double session_s = 0;
  std::vector<KeptTrack> tracks;
};

void record_on_a_disk_filled(Filled when, FilledRecording& out) {
  vl_platform::XvfbServer x{"320x240x24"};
  ASSERT_TRUE(x.ok());
  vl_platform::PulseServer pulse;
  ASSERT_TRUE(pulse.ok()) << pulse.log();
  const auto monitors = win::list_monitors();
  ASSERT_FALSE(monitors.empty());
  const fs::path disk = disk_folder();
  SmallDisk mounted(disk, "48m");
  ASSERT_TRUE(mounted.ok()) << "the test mounts a tmpfs, which needs root";

  RecordingOptions o = display_recording(disk / "recording", monitors.front().number);
  o.microphone = "default";
  o.camera = "lavfi:testsrc=size=320x240:rate=30";
  auto recorder = Recorder::start(o, nullptr);
  ASSERT_TRUE(recorder) << recorder.error().fmt();
  // Both videos have closed three segments and the microphone's file has some seconds.
  wait_for(o.output_dir / "channel-1-display-0-0004.m4s");
  wait_for(o.output_dir / "channel-3-camera-0-0004.m4s");
  ASSERT_FALSE(recorder->watch());

  std::optional<vl::Result<FinishedRecording, RecordingError>> finished;
  if (when == Filled::DuringTheRecording) {
    fill(disk / "filler");
    // The recording's look comes after each recorder has met the full disk: a video segment
    // closes every 2 s, the microphone's file takes a fragment every half second or so.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const auto stop = recorder->watch();
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->cause, RecordingStop::Cause::DiskFull);
    finished.emplace(Recorder::finish(std::move(*recorder)));
  } else {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::thread stop([&] { finished.emplace(Recorder::finish(std::move(*recorder))); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    fill(disk / "filler");
    stop.join();
  }
  ASSERT_TRUE(*finished) << finished->error().fmt();
  ASSERT_EQ((*finished)->metadata.sessions.size(), 1u);
  out.folder = o.output_dir;
  out.session_s = (*finished)->metadata.sessions[0].duration_ms / 1000.0;
  out.tracks = (*finished)->tracks;
  // The folder leaves the disk before it is unmounted.
  const fs::path kept = fs::path(VL_TEST_TMP) / "FullDisk-kept" / (when == Filled::DuringTheRecording ? "during" : "after-stop");
  fs::remove_all(kept);
  fs::create_directories(kept);
  for (const auto& entry : fs::directory_iterator(o.output_dir)) fs::copy(entry.path(), kept / entry.path().filename());
  out.folder = kept;
}

TEST(FullDisk, EveryTrackIsReadableAndToldAsKept) {
  for (const Filled when : {Filled::DuringTheRecording, Filled::JustAfterStop}) {
    SCOPED_TRACE(when == Filled::DuringTheRecording ? "filled during the recording" : "filled just after Stop");
    FilledRecording r;
    record_on_a_disk_filled(when, r);
    if (::testing::Test::HasFatalFailure()) return;
    // Each track is read without an error, and runs without a hole to the session's end, or is
    // named lost; what finish says it kept is what it holds.
    const std::map<std::string, std::string> files{{"screen", "channel-1-display-0.m3u8"},
                                                   {"microphone", "channel-2-microphone-0.m4a"},
                                                   {"camera", "channel-3-camera-0.m3u8"}};
    ASSERT_EQ(r.tracks.size(), files.size());
    for (const KeptTrack& track : r.tracks) {
      SCOPED_TRACE(track.name);
      ASSERT_TRUE(files.contains(track.name));
      const fs::path file = r.folder / files.at(track.name);
      ASSERT_TRUE(track.kept_ms) << "told as lost: " << testing::read_errors(file);
      EXPECT_EQ(testing::read_errors(file), "");
      const double seconds = testing::number(testing::probe(file), "duration");
      EXPECT_NEAR(seconds, *track.kept_ms / 1000.0, 0.01);
      // The microphone's ffmpeg writes a fragment every half second and may meet the full disk
      // before the recording does: it ends there, its last whole fragment kept, and the track is
      // told as that much shorter. The screen's segments a full disk took are cut off, and the
      // session ends with them; the camera, told that end, loses at most the segment it wrote.
      EXPECT_LE(seconds, r.session_s + 0.1);
      if (track.name == "microphone") EXPECT_GE(seconds, 4.0);
      else if (track.name == "screen") EXPECT_NEAR(seconds, r.session_s, 0.1);
      else EXPECT_GE(seconds, r.session_s - 2.1);
      EXPECT_LT(largest_gap_s(file), 0.5);
    }
    // The screen's video keeps its segments closed before the disk was full.
    EXPECT_GE(r.session_s, 4.0);
  }
}

// A camera whose encoder fell behind (held to 3% of a core, as a loaded machine holds it)
// still owes seconds of video at the Stop, and closes their segments after another program has
// filled the disk: the room held for the finish gives them what they take, and the camera keeps
// all of its session.
TEST(FullDisk, ACameraBehindAtTheStopKeepsItsBacklogOnADiskFilledAfterIt) {
  auto group = testing::CpuCgroup::make(3);
  if (!group) GTEST_SKIP() << group.error();
  vl_platform::XvfbServer x{"320x240x24"};
  ASSERT_TRUE(x.ok());
  const auto monitors = win::list_monitors();
  ASSERT_FALSE(monitors.empty());
  const fs::path disk = disk_folder();
  SmallDisk mounted(disk, "60m");
  ASSERT_TRUE(mounted.ok()) << "the test mounts a tmpfs, which needs root";

  RecordingOptions o = display_recording(disk / "recording", monitors.front().number);
  o.camera = "lavfi:testsrc=size=1280x720:rate=30";
  auto recorder = Recorder::start(o, nullptr);
  ASSERT_TRUE(recorder) << recorder.error().fmt();
  wait_for(o.output_dir / "channel-2-camera-0-0002.m4s");
  const std::vector<pid_t> encoder = testing::our_ffmpeg_with("channel-2-camera-0.m3u8");
  ASSERT_EQ(encoder.size(), 1u);
  ASSERT_TRUE(group->hold(encoder[0]));
  std::this_thread::sleep_for(std::chrono::seconds(4));
  ASSERT_FALSE(recorder->watch());

  std::optional<vl::Result<FinishedRecording, RecordingError>> finished;
  std::thread stop([&] { finished.emplace(Recorder::finish(std::move(*recorder))); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  fill(disk / "filler");
  // The backlog is written from here on, onto the full disk.
  const long throttled = group->throttled();
  testing::CpuCgroup::release(encoder[0]);
  stop.join();
  EXPECT_GT(throttled, 10) << "the encoder was not held back";
  ASSERT_TRUE(*finished) << finished->error().fmt();
  ASSERT_EQ((*finished)->metadata.sessions.size(), 1u);
  const double session_s = (*finished)->metadata.sessions[0].duration_ms / 1000.0;
  const fs::path camera = o.output_dir / "channel-2-camera-0.m3u8";
  EXPECT_EQ(testing::read_errors(camera), "");
  const double kept_s = testing::number(testing::probe(camera), "duration");
  EXPECT_GT(kept_s, session_s - 0.5) << "the session is " << session_s << " s";
  EXPECT_LT(largest_gap_s(camera), 0.5);
  const auto& tracks = (*finished)->tracks;
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[1].name, "camera");
  ASSERT_TRUE(tracks[1].kept_ms);
  EXPECT_NEAR(*tracks[1].kept_ms / 1000.0, kept_s, 0.01);
}

}  // namespace
}  // namespace vl_capture

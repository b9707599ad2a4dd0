#include "vl_capture/capture_process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <regex>

#include "loop_disk.h"
#include "test_folder.h"
#include "vl_capture/camera_args.h"
#include "vl_capture/video_encoder.h"

namespace vl_capture::ffmpeg {
namespace {

using testing::fresh_folder;
using testing::read_text;
using Clock = std::chrono::steady_clock;

RecordingLog open_log(const std::filesystem::path& dir) {
  auto log = RecordingLog::open(dir);
  EXPECT_TRUE(log);
  return *log;
}

// A stand-in for ffmpeg: a shell script that gets the base arguments and ours as "$@".
vl_platform::Command shell_base(const std::string& script) {
  return vl_platform::Command{"/bin/sh", {"-c", script, "sh", "-hide_banner", "-loglevel", "warning"}};
}

// The messages of the folder's log once `log` has written what it holds.
std::vector<std::string> log_messages(const RecordingLog& log, const std::filesystem::path& dir) {
  log.flush();
  std::vector<std::string> out;
  std::istringstream lines(read_text(dir / kLogFileName));
  std::string line;
  while (std::getline(lines, line)) out.push_back(line.substr(line.find(' ') + 1));
  return out;
}

TEST(CaptureProcess, NostdinFollowsTheBaseArgumentsUnlessCommandsAreTaken) {
  for (const bool commands : {false, true}) {
    SCOPED_TRACE(commands);
    const auto dir = fresh_folder();
    const RecordingLog log = open_log(dir);
    auto p = spawn_capture_from(shell_base("for a; do echo \"$a\" >&2; done"), {"-i", "in put"}, dir, log,
                                "DisplayRecorder", false, commands);
    ASSERT_TRUE(p);
    EXPECT_TRUE(std::move(*p).wait_for_exit());
    std::vector<std::string> expected = {"debug    [DisplayRecorder] Spawning ffmpeg -i in put",
                                         "warning  [DisplayRecorder] ffmpeg: -hide_banner",
                                         "warning  [DisplayRecorder] ffmpeg: -loglevel",
                                         "warning  [DisplayRecorder] ffmpeg: warning"};
    if (!commands) expected.push_back("warning  [DisplayRecorder] ffmpeg: -nostdin");
    expected.push_back("warning  [DisplayRecorder] ffmpeg: -i");
    expected.push_back("warning  [DisplayRecorder] ffmpeg: in put");
    EXPECT_EQ(log_messages(log, dir), expected);
  }
}

TEST(CaptureProcess, PumpStripsLineEndsAndKeepsDrainingPastBadBytes) {
  const auto dir = fresh_folder();
  // After the line that is not UTF-8 the child writes 1 MiB more; a pump that gave up would
  // leave it blocked on a full pipe, or killed by the broken pipe.
  const RecordingLog log = open_log(dir);
  auto p = spawn_capture_from(
      shell_base("printf 'one\\r\\n\\377bad\\n\\n' >&2; head -c 1048576 /dev/zero | tr '\\0' x >&2; "
                 "printf '\\nlast' >&2; exit 3"),
      {}, dir, log, "MicrophoneRecorder", false, false);
  ASSERT_TRUE(p);
  auto r = std::move(*p).wait_for_exit();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().fmt(), "capture: MicrophoneRecorder: ffmpeg exited with exit code: 3");
  const auto lines = log_messages(log, dir);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "warning  [MicrophoneRecorder] ffmpeg: one");
  EXPECT_EQ(lines[2], "warning  [MicrophoneRecorder] ffmpeg: \xEF\xBF\xBD" "bad");
  EXPECT_EQ(lines[3], "warning  [MicrophoneRecorder] ffmpeg: ");
  EXPECT_EQ(lines[4].size(), std::string("warning  [MicrophoneRecorder] ffmpeg: ").size() + 1048576);
  EXPECT_EQ(lines[5], "warning  [MicrophoneRecorder] ffmpeg: last");
}

TEST(CaptureProcess, ProgramThatCannotStartIsAnIoErrorAtFfmpeg) {
  const auto dir = fresh_folder();
  const RecordingLog log = open_log(dir);
  auto p = spawn_capture_from(vl_platform::Command{"/nonexistent/ffmpeg", {}}, {"-x"}, dir, log, "CameraRecorder",
                              true, false);
  ASSERT_FALSE(p);
  EXPECT_EQ(p.error().fmt(), "I/O error at ffmpeg: No such file or directory");
  EXPECT_EQ(log_messages(log, dir), std::vector<std::string>{"debug    [CameraRecorder] Spawning ffmpeg -x"});
}

TEST(CaptureProcess, WaitForExitIsBoundedThenKills) {
  const auto dir = fresh_folder();
  auto p = spawn_capture_from(shell_base("exec sleep 30"), {}, dir, open_log(dir), "SystemAudioRecorder", false, false);
  ASSERT_TRUE(p);
  const auto start = Clock::now();
  auto r = std::move(*p).wait_for_exit(std::chrono::milliseconds(300));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().fmt(), "capture: SystemAudioRecorder: ffmpeg did not end within 0 s after its input closed");
}

// A process that ends by itself is told by how it ended and its last line that is not a
// warning; one still running is told nothing, and a later stop does not signal it.
TEST(CaptureProcess, AnEndByItselfIsToldWithTheLastLineThatIsNoWarning) {
  const auto dir = fresh_folder();
  auto p = spawn_capture_from(
      shell_base("echo 'Error writing trailer: No space left on device' >&2; echo '[hls] [warning] late' >&2; exit 1"),
      {}, dir, open_log(dir), "DisplayRecorder", false, true);
  ASSERT_TRUE(p);
  std::optional<std::string> ended;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!(ended = p->ended()) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ended, "ffmpeg exited with exit code: 1: Error writing trailer: No space left on device");
  auto stopped = std::move(*p).stop();
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().fmt(), "capture: DisplayRecorder: ffmpeg exited with exit code: 1");

  auto running = spawn_capture_from(shell_base("exec sleep 30"), {}, dir, open_log(dir), "DisplayRecorder", false, true);
  ASSERT_TRUE(running);
  EXPECT_EQ(running->ended(), std::nullopt);
  std::move(*running).kill();
}

// A stop of a program deaf to "q" and to the interrupt that follows it: one that goes on working
// gets the whole wait and is then terminated; one that does nothing, or is stopped, does not run
// and is ended as hung by the liveness rule, before the wait is over.
TEST(CaptureProcess, StopOfAProgramThatIgnoresQuitWaitsOnlyWhileItRuns) {
  struct Case {
    const char* name;
    const char* script;
    bool stop_it;
    std::chrono::milliseconds at_least, below;
    const char* error;
  };
  const Case cases[] = {
      {"working", "trap '' INT; echo deaf >&2; while :; do echo . >&2; sleep 0.1; done", false, kStopWait,
       kStopWait * 3, "capture: DisplayRecorder: ffmpeg exited with exit code: 1"},
      {"still", "trap '' INT; echo deaf >&2; exec sleep 60", false, liveness::kStillLimit, kStopWait,
       "capture: DisplayRecorder: ffmpeg did nothing for 5 s"},
      {"stopped", "trap '' INT; echo deaf >&2; exec sleep 60", true, liveness::kStoppedLimit, kStopWait,
       "capture: DisplayRecorder: ffmpeg was stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = fresh_folder();
    auto p = spawn_capture_from(shell_base(c.script), {}, dir, open_log(dir), "DisplayRecorder", false, true);
    ASSERT_TRUE(p);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (read_text(dir / kLogFileName).find("ffmpeg: deaf") == std::string::npos && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (c.stop_it) ::kill(p->pid(), SIGSTOP);
    const auto start = Clock::now();
    auto r = std::move(*p).stop();
    const auto took = Clock::now() - start;
    EXPECT_GE(took, c.at_least);
    EXPECT_LT(took, c.below);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().fmt(), c.error);
  }
}

// A process whose write waits on a frozen disk, looked at past every limit of the liveness rule:
// it waits on its disk, which is slow, not hung. It is told as lagging while it waits and never
// ended; once the disk thaws it finishes, and the log says the disk did not keep up.
TEST(CaptureProcess, AWaitOnAFrozenDiskIsToldAndNeverEnded) {
  const auto dir = fresh_folder();
  auto disk = testing::LoopDisk::make(dir, 32);
  if (!disk) GTEST_SKIP() << disk.error();
  ASSERT_TRUE(disk->freeze());
  const RecordingLog log = open_log(dir);
  auto p = spawn_capture_from(shell_base("echo x > " + (disk->folder() / "f").string()), {}, dir, log,
                              "MicrophoneRecorder", false, false);
  ASSERT_TRUE(p);
  const auto frozen = Clock::now();
  bool lagged = false;
  std::optional<std::string> hung;
  while (!hung && Clock::now() - frozen < liveness::kStillLimit + liveness::kStoppedLimit + std::chrono::seconds(1)) {
    const liveness::Verdict v = p->write_watch()->look(true);
    if (v.state == liveness::State::Hung) hung = v.why;
    lagged |= p->write_watch()->disk_lags();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(hung, std::nullopt);
  EXPECT_TRUE(lagged);
  ASSERT_TRUE(disk->thaw());
  EXPECT_EQ(p->ended_within(std::chrono::seconds(30)), "ffmpeg exited with exit code: 0");
  (void)p->write_watch()->look(true);  // the look after the wait tells it
  EXPECT_FALSE(p->write_watch()->disk_lags());
  std::move(*p).kill();
  log.flush();
  EXPECT_NE(read_text(dir / kLogFileName).find("The disk did not keep up: ffmpeg waited on it for "), std::string::npos);
}

TEST(CaptureProcess, KillEndsAReaderAtOnce) {
  const auto dir = fresh_folder();
  auto p = spawn_capture_from(shell_base("echo started >&2; exec sleep 30"), {}, dir, open_log(dir), "CameraRecorder",
                              true, false);
  ASSERT_TRUE(p);
  const auto start = Clock::now();
  std::move(*p).kill();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));  // a kill not done waits out the 30 s
}

// The display capture's road with the real ffmpeg: a lavfi source encoded with the encoder
// arguments into HLS, stopped with "q".
TEST(CaptureProcessFfmpeg, LavfiToHlsStopsQuicklyAndLeavesAPlayablePlaylist) {
  const auto dir = fresh_folder();
  std::vector<std::string> args = {"-re", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=30"};
  for (std::string& a : video_encoder_args("channel-1-display", 2000000, video_encoder(), 0)) args.push_back(std::move(a));
  auto p = spawn_capture(args, dir, open_log(dir), "DisplayRecorder", false, true);
  ASSERT_TRUE(p);
  std::this_thread::sleep_for(std::chrono::milliseconds(4500));
  const auto start = Clock::now();
  auto r = std::move(*p).stop();
  EXPECT_LT(Clock::now() - start, kStopWait / 2);  // a "q" unheard waits out the whole wait
  EXPECT_TRUE(r) << r.error().fmt();

  const std::string playlist = read_text(dir / "channel-1-display-0.m3u8");
  EXPECT_NE(playlist.find("#EXT-X-PLAYLIST-TYPE:VOD"), std::string::npos) << playlist;
  EXPECT_NE(playlist.find("#EXT-X-MAP:URI=\"channel-1-display-0-0000.mp4\""), std::string::npos) << playlist;
  EXPECT_NE(playlist.find("#EXT-X-ENDLIST"), std::string::npos) << playlist;
  EXPECT_NE(playlist.find("channel-1-display-0-0001.m4s"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "channel-1-display-0-0000.mp4"));
  EXPECT_TRUE(std::filesystem::exists(dir / "channel-1-display-0-0001.m4s"));

  // The playlist plays: ffprobe reads a stream of the encoded size.
  auto probe = vl_platform::run_to_completion(vl_platform::Command{
      "ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,width,height,color_primaries", "-of", "csv=p=0",
                  (dir / "channel-1-display-0.m3u8").string()}});
  ASSERT_TRUE(probe);
  // (the stream is listed once for the playlist's program and once on its own)
  EXPECT_EQ(probe->stdout_bytes.substr(0, 19), "h264,320,240,bt709\n") << probe->stderr_bytes;
}

TEST(CaptureProcessFfmpeg, Y4mReaderHeaderParses) {
  const auto dir = fresh_folder();
  std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=30", "-frames:v", "2"};
  for (std::string& a : camera::y4m_output_args()) args.push_back(std::move(a));
  auto p = spawn_capture_reader(args, ".", open_log(dir), "CameraRecorder");
  ASSERT_TRUE(p);
  std::string header;
  std::byte c;
  while (header.size() < 200) {
    auto n = p->read_stdout(std::span(&c, 1));
    ASSERT_TRUE(n);
    if (*n == 0 || c == std::byte{'\n'}) break;
    header.push_back(static_cast<char>(c));
  }
  EXPECT_EQ(camera::parse_y4m_header(header), (camera::FrameSize{1280, 720})) << header;
  std::move(*p).kill();
}

}  // namespace
}  // namespace vl_capture::ffmpeg

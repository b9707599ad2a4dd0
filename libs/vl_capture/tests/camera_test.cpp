#include "vl_capture/camera_recorder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "ffmpeg_killer.h"
#include "media_probe.h"
#include "test_folder.h"
#include "vl_capture/camera_repeater.h"

namespace vl_capture {
namespace {

using testing::fresh_folder;
using testing::read_text;

TEST(CameraPicture, SizeOfAPlanarPictureAndHugeHeadersRefused) {
  EXPECT_EQ(camera::picture_bytes(640, 480), 460800u);
  EXPECT_EQ(camera::picture_bytes(641, 481), 463043u);
  EXPECT_EQ(camera::picture_bytes(1280, 720), 1382400u);
  // Sizes a header may carry but no camera sends: refused instead of overflowing.
  EXPECT_FALSE(camera::picture_bytes(4294967295u, 4294967295u));
  EXPECT_FALSE(camera::picture_bytes(100000, 100000));
}

TEST(CameraPicture, PreviewIsAtMostTheTargetMirroredOrBlackWhenShort) {
  struct Case {
    std::uint32_t w, h, target, out_w, out_h;
  };
  const Case cases[] = {{1280, 720, 360, 360, 202}, {720, 1280, 360, 202, 360}, {320, 240, 360, 320, 240},
                        {4, 2, 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const std::vector<std::uint8_t> picture(*camera::picture_bytes(c.w, c.h), 128);
    const auto p = camera::preview_rgba(picture, c.w, c.h, c.target, true);
    EXPECT_EQ(p.width, c.out_w);
    EXPECT_EQ(p.height, c.out_h);
    EXPECT_EQ(p.pixels.size(), std::size_t(c.out_w) * c.out_h * 4);
  }
  // A 2x2 picture: left column luma 255 (white), right 16 (black), neutral chroma.
  const std::vector<std::uint8_t> two = {255, 16, 255, 16, 128, 128};
  const auto plain = camera::preview_rgba(two, 2, 2, 360, false);
  const auto mirrored = camera::preview_rgba(two, 2, 2, 360, true);
  EXPECT_EQ(plain.pixels[0], 255);
  EXPECT_EQ(plain.pixels[4], 0);
  EXPECT_EQ(mirrored.pixels[0], 0);
  EXPECT_EQ(mirrored.pixels[4], 255);
  const auto short_one = camera::preview_rgba({1, 2, 3}, 2, 2, 360, false);
  EXPECT_EQ(short_one.pixels, std::vector<std::uint8_t>(16, 0));
}

TEST(CameraRecorder, ACameraThatCannotOpenFailsAfterItsAttempts) {
  const auto dir = fresh_folder();
  auto log = RecordingLog::open(dir).value();
  auto camera = CameraRecorder::start("lavfi:nosuchsource", log);
  ASSERT_FALSE(camera);
  EXPECT_EQ(camera.error().fmt(), "capture: could not open camera lavfi:nosuchsource: no frames received");
  log.flush();
  EXPECT_NE(read_text(dir / kLogFileName).find("Camera attempt 0 failed; trying the next settings."), std::string::npos);
}

// A session gives a frame for each tick of 1/30 s from its start to its end (301 for ten
// seconds) while the camera delivers; a camera whose stream ends after three seconds ends its
// video there, and is told.
TEST(CameraRepeater, FramesFollowTheSessionTimeNotTheCamera) {
  const auto dir = fresh_folder();
  auto log = RecordingLog::open(dir).value();
  auto steady = CameraRecorder::start("lavfi:testsrc=size=160x120:rate=30", log);
  ASSERT_TRUE(steady) << steady.error().fmt();
  auto stopping = CameraRecorder::start("lavfi:testsrc=size=160x120:rate=15:duration=3", log);
  ASSERT_TRUE(stopping) << stopping.error().fmt();
  EXPECT_EQ((*steady)->width(), 160u);
  EXPECT_EQ((*steady)->height(), 120u);

  auto a = CameraRepeater::start(*steady, 2, 0.85, log);
  auto b = CameraRepeater::start(*stopping, 3, 0.85, log);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->end_session().value(), 0u);  // no session yet

  // The session's clock starts while its start is answered and stops when its end is asked for:
  // the frames lie between the ticks of the shortest and the longest span that allows. A busy
  // machine may wake the test late, which only moves the end.
  using Clock = std::chrono::steady_clock;
  struct Span {
    Clock::time_point before_start, after_start, before_end, after_end;
    vl::Result<std::uint64_t, RecordingError> frames = std::uint64_t{0};
    std::uint64_t fewest() const { return ticks(before_end - after_start); }
    std::uint64_t most() const { return ticks(after_end - before_start); }
    static std::uint64_t ticks(Clock::duration d) { return std::uint64_t(d / std::chrono::nanoseconds(33333333)) + 1; }
  };
  Span span_a, span_b;
  auto start = [&](CameraRepeater& r, Span& span) {
    span.before_start = Clock::now();
    ASSERT_TRUE(r.start_session(0, dir));
    span.after_start = Clock::now();
  };
  auto end = [](CameraRepeater& r, Span& span) {
    std::this_thread::sleep_until(span.after_start + std::chrono::milliseconds(10015));
    span.before_end = Clock::now();
    span.frames = r.end_session();
    span.after_end = Clock::now();
  };
  start(*a, span_a);
  start(*b, span_b);
  // Both at once: ending one waits for its encoder to finish.
  std::thread end_b([&] { end(*b, span_b); });
  end(*a, span_a);
  end_b.join();
  ASSERT_TRUE(span_a.frames) << span_a.frames.error().fmt();
  EXPECT_GE(*span_a.frames, span_a.fewest());
  EXPECT_LE(*span_a.frames, span_a.most());
  ASSERT_TRUE(span_b.frames) << span_b.frames.error().fmt();
  EXPECT_GT(*span_b.frames, 30u);
  EXPECT_LE(*span_b.frames, 93u);  // no more than the three seconds it delivered
  EXPECT_EQ(a->failure(), std::nullopt);
  EXPECT_EQ(b->failure(), "its capture ended: ffmpeg exited with exit code: 0");
  a->stop();
  EXPECT_EQ(a->start_session(1, dir).error().fmt(), "capture: camera repeater stopped");
  EXPECT_EQ(a->end_session().error().fmt(), "capture: camera repeater stopped");

  for (const auto& [stem, span] : {std::pair{"channel-2-camera-0", &span_a}, std::pair{"channel-3-camera-0", &span_b}}) {
    SCOPED_TRACE(stem);
    const auto info = testing::probe(dir / (std::string(stem) + ".m3u8"), true);
    EXPECT_EQ(info.at("codec_name"), "h264");
    EXPECT_EQ(info.at("width"), "160");
    EXPECT_EQ(info.at("nb_read_frames"), std::to_string(*span->frames));
  }
  // The second camera's stream ended during the session, which its log tells.
  log.flush();
  const std::string text = read_text(dir / kLogFileName);
  const std::string ended = "Camera stream ended after ";
  const auto at = text.find(ended);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NEAR(std::atoi(text.c_str() + at + ended.size()), 90, 5);
}

// The session's ffmpeg killed: the failure names how it ended, the session still ends with the
// video it wrote (its closed segments, under a playlist written from them), and the next session
// starts clean.
TEST(CameraRepeater, AnFfmpegThatEndsByItselfIsToldAndWhatItWroteKept) {
  namespace fs = std::filesystem;
  const auto dir = fresh_folder();
  auto log = RecordingLog::open(dir).value();
  auto camera = CameraRecorder::start("lavfi:testsrc=size=160x120:rate=30", log);
  ASSERT_TRUE(camera) << camera.error().fmt();
  auto repeater = CameraRepeater::start(*camera, 2, 0.85, log);
  ASSERT_TRUE(repeater);
  ASSERT_TRUE(repeater->start_session(0, dir));
  // Two segments begun: the first is closed.
  auto segments = [&] {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".m4s") ++n;
    return n;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (segments() < 2 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_GE(segments(), 2u);
  EXPECT_EQ(repeater->failure(), std::nullopt);
  const std::vector<pid_t> ffmpeg = testing::ffmpeg_in(dir);  // the session's, which writes in its folder
  ASSERT_EQ(ffmpeg.size(), 1u);
  ::kill(ffmpeg[0], SIGKILL);
  while (!repeater->failure() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(repeater->failure(), "ffmpeg exited with exit code: 137");

  auto frames = repeater->end_session();
  ASSERT_TRUE(frames) << frames.error().fmt();
  const auto info = testing::probe(dir / "channel-2-camera-0.m3u8", true);
  EXPECT_EQ(info.at("codec_name"), "h264");
  EXPECT_GT(std::stoi(info.at("nb_read_frames")), 0);
  ASSERT_TRUE(repeater->start_session(1, dir));
  EXPECT_EQ(repeater->failure(), std::nullopt);
  EXPECT_TRUE(repeater->end_session());
}

// The camera's capture killed during a session: the repeater tells it within the second with
// how the capture ended, the dead ffmpeg reaped, and the video ends with the capture's last
// picture rather than repeating it until the session ends.
TEST(CameraRepeater, ACaptureKilledIsToldAtOnceAndTheVideoEndsWithIt) {
  using Clock = std::chrono::steady_clock;
  const auto dir = fresh_folder();
  auto log = RecordingLog::open(dir).value();
  auto camera = CameraRecorder::start("lavfi:testsrc=size=160x120:rate=30", log);
  ASSERT_TRUE(camera) << camera.error().fmt();
  auto repeater = CameraRepeater::start(*camera, 2, 0.85, log);
  ASSERT_TRUE(repeater);
  const auto started = Clock::now();
  ASSERT_TRUE(repeater->start_session(0, dir, started));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const std::vector<pid_t> capture = testing::our_ffmpeg_with("yuv4mpegpipe");
  ASSERT_EQ(capture.size(), 1u);
  ::kill(capture[0], SIGKILL);
  const auto killed = Clock::now();
  while (!repeater->failure() && Clock::now() - killed < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_LT(Clock::now() - killed, std::chrono::seconds(5));  // an end never told waits out the 30 s
  EXPECT_EQ(repeater->failure(), "its capture ended: ffmpeg exited with exit code: 137");
  EXPECT_TRUE(testing::process_gone(capture[0]));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  auto frames = repeater->end_session();
  ASSERT_TRUE(frames) << frames.error().fmt();
  const double until_kill_s = std::chrono::duration<double>(killed - started).count();
  EXPECT_NEAR(double(*frames) / 30, until_kill_s, 0.2);
  EXPECT_EQ(testing::probe(dir / "channel-2-camera-0.m3u8", true).at("nb_read_frames"), std::to_string(*frames));
}

// The camera's capture or the session's encoder stopped (SIGSTOP, as a hung device or process
// would) does not run: a look ends it and names it within a bound far from its one-second rule (a
// hang never noticed misses it by far), and the session still ends at once with what was
// written before.
TEST(CameraRepeater, ACaptureOrAnEncoderThatHangsIsEndedAndNamed) {
  using Clock = std::chrono::steady_clock;
  struct Case {
    const char* name;
    bool capture;  // else the encoder, which writes in the session's folder
    const char* named;
  };
  const Case cases[] = {{"the capture", true, "its capture ended: ffmpeg was stopped"},
                        {"the encoder", false, "ffmpeg was stopped"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = fresh_folder() / (c.capture ? "capture" : "encoder");
    std::filesystem::create_directories(dir);
    auto log = RecordingLog::open(dir).value();
    auto camera = CameraRecorder::start("lavfi:testsrc=size=160x120:rate=30", log);
    ASSERT_TRUE(camera) << camera.error().fmt();
    auto repeater = CameraRepeater::start(*camera, 2, 0.85, log);
    ASSERT_TRUE(repeater);
    ASSERT_TRUE(repeater->start_session(0, dir));
    // Two segments begun: the first is closed.
    const auto until = Clock::now() + std::chrono::seconds(60);
    auto segments = [&] {
      std::size_t n = 0;
      for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".m4s";
      return n;
    };
    while (segments() < 2 && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::vector<pid_t> ffmpeg = c.capture ? testing::our_ffmpeg_with("yuv4mpegpipe") : testing::ffmpeg_in(dir);
    ASSERT_EQ(ffmpeg.size(), 1u);
    ::kill(ffmpeg[0], SIGSTOP);
    const auto stopped = Clock::now();
    std::optional<std::string> failure;
    while (!(failure = repeater->failure()) && Clock::now() - stopped < std::chrono::seconds(30))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(3));
    EXPECT_EQ(failure, c.named);
    const auto asked = Clock::now();
    auto frames = repeater->end_session();
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(5));  // a wait for the stopped one takes 30 s
    const bool gone = testing::process_gone(ffmpeg[0]);
    if (!gone) ::kill(ffmpeg[0], SIGKILL);
    EXPECT_TRUE(gone) << "the stopped ffmpeg was left";
    ASSERT_TRUE(frames) << frames.error().fmt();
    EXPECT_EQ(testing::probe(dir / "channel-2-camera-0.m3u8", true).at("codec_name"), "h264");
  }
}

// The session's video runs from the start it is given to the end it is given, whenever the
// calls come: one begun late catches up, and a held one writes nothing while its end is found.
TEST(CameraRepeater, TheVideoRunsFromTheGivenStartToTheGivenEnd) {
  using Clock = std::chrono::steady_clock;
  const auto dir = fresh_folder();
  auto log = RecordingLog::open(dir).value();
  auto camera = CameraRecorder::start("lavfi:testsrc=size=160x120:rate=30", log);
  ASSERT_TRUE(camera) << camera.error().fmt();
  auto repeater = CameraRepeater::start(*camera, 2, 0.85, log);
  ASSERT_TRUE(repeater);
  const auto start = Clock::now() - std::chrono::milliseconds(400);
  ASSERT_TRUE(repeater->start_session(0, dir, start));
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  repeater->hold_session();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  auto frames = repeater->end_session(start + std::chrono::milliseconds(1690));
  ASSERT_TRUE(frames) << frames.error().fmt();
  EXPECT_EQ(*frames, 51u);  // the ticks at 0, 1/30 s, ... up to 1.69 s
  const auto info = testing::probe(dir / "channel-2-camera-0.m3u8", true);
  EXPECT_EQ(info.at("nb_read_frames"), "51");
  EXPECT_NEAR(testing::number(info, "duration"), 1.69, 1.0 / 30);
}

// A segment closes only at a key frame: they come every 2 s, as the playlist's segments are
// meant to last, so a full disk that takes the segment being written takes at most that.
TEST(CameraRepeater, SegmentsLastTwoSeconds) {
  const auto dir = fresh_folder();
  auto log = RecordingLog::open(dir).value();
  auto camera = CameraRecorder::start("lavfi:testsrc=size=160x120:rate=30", log);
  ASSERT_TRUE(camera) << camera.error().fmt();
  auto repeater = CameraRepeater::start(*camera, 2, 0.85, log);
  ASSERT_TRUE(repeater);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(repeater->start_session(0, dir, start));
  std::this_thread::sleep_for(std::chrono::milliseconds(6500));
  ASSERT_TRUE(repeater->end_session(start + std::chrono::milliseconds(6500)));
  const std::vector<double> listed = testing::listed_segment_seconds(dir / "channel-2-camera-0.m3u8");
  ASSERT_EQ(listed.size(), 4u);
  for (std::size_t i = 0; i + 1 < listed.size(); ++i) EXPECT_NEAR(listed[i], 2.0, 1.0 / 30) << "segment " << i + 1;
}

}  // namespace
}  // namespace vl_capture

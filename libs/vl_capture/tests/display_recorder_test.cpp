#include "vl_capture/display_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <thread>

#include "click_target.h"
#include "ffmpeg_killer.h"
#include "loop_disk.h"
#include "media_probe.h"
#include "test_folder.h"
#include "test_pattern_display.h"
#include "vl_capture/recorder_thread.h"
#include "vl_capture/video_encoder.h"
#include "vl_platform/xvfb_server.h"

namespace vl_capture {
namespace {

using testing::fresh_folder;

// A session's video runs from its first picture (the time start_session returns) to the end
// that end_session reports, and covers the time the session was asked to run. ffmpeg stops a
// few frames after it is asked to (the Recorder ends the session where the video ends), never
// seconds later. The pictures keep their grab times: about fps of them a second.
void expect_session_video(const std::map<std::string, std::string>& probed, const SessionVideo& video,
                          double first_picture_ms, double asked_end_ms, double fps) {
  const double duration = testing::number(probed, "duration");
  const double frame = 1.0 / fps;
  EXPECT_NEAR(duration, (video.end_ms - first_picture_ms) / 1000.0, 0.002);
  EXPECT_NEAR(double(video.frames), duration * fps, 3);
  const double asked = (asked_end_ms - first_picture_ms) / 1000.0;
  EXPECT_GE(duration, asked - frame);
  EXPECT_LT(duration, asked + 0.3);
}

TEST(CaptureRect, ScalesRoundsAndKeepsTheSizeEvenAndAtLeastTwo) {
  struct Case {
    Rect bounds;
    double scale, monitor_x, monitor_y;
    CaptureRect expected;
  };
  const Case cases[] = {
      {{0, 0, 1, 1}, 1, 0, 0, {0, 0, 2, 2, 0, 0}},
      {{0, 0, 1921, 1080}, 1, 0, 0, {0, 0, 1920, 1080, 0, 0}},
      {{10.5, 20, 100, 50}, 2, 0, 0, {21, 40, 200, 100, 21, 40}},
      // A monitor left of the primary one: negative desktop x, offsets inside the monitor.
      {{-1000, 100, 640, 480}, 1, -1920, 0, {-1000, 100, 640, 480, 920, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(to_text(c.bounds));
    EXPECT_EQ(capture_rect(c.bounds, c.scale, c.monitor_x, c.monitor_y), c.expected);
  }
}

TEST(WindowsBackend, FollowsTheVariableTheOutputAndTheCachedTest) {
  int runs = 0;
  DdagrabProbes probes;
  auto probe_with = [&](bool works) {
    return [&, works](std::uint32_t n) {
      return probes.result(n, [&] { ++runs; return works; }, [](bool) {});
    };
  };
  using B = CaptureBackend;
  const std::optional<std::string> unset, dda = "ddagrab", gdi = "gdigrab", upper = "DDAGRAB";
  // A failed test is kept: the second start does not test again, and falls back to gdigrab.
  EXPECT_EQ(choose_windows_backend(unset, 0, probe_with(false), true).value(), B{B::Gdi{}});
  EXPECT_EQ(choose_windows_backend(upper, 0, probe_with(true), true).value(), B{B::Gdi{}});
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(choose_windows_backend(unset, 1, probe_with(true), false).value(), B{B::Dda{1}});
  EXPECT_EQ(choose_windows_backend(dda, 5, probe_with(false), false).value(), B{B::Dda{5}});
  EXPECT_EQ(runs, 2);  // "ddagrab" trusts the output without a test
  EXPECT_EQ(choose_windows_backend(dda, std::nullopt, probe_with(true), true).value(), B{B::Gdi{}});
  EXPECT_EQ(choose_windows_backend(gdi, 1, probe_with(true), false).error().fmt(),
            "capture: this ffmpeg has neither ddagrab nor gdigrab");
}

TEST(DisplaySession, ArgumentsForEachGrabberAndTheScaleWhenNeeded) {
  DisplayPlan plan;
  plan.width_px = 320;
  plan.height_px = 240;
  const CaptureRect same{100, 50, 320, 240, 100, 50};
  const auto x11 = display_session_args(CaptureBackend{CaptureBackend::X11{":7"}}, plan, same, 30, 0.85, "libx264", 1);
  const std::vector<std::string> x11_input = {"-y", "-f", "x11grab", "-draw_mouse", "0", "-framerate", "30",
                                              "-video_size", "320x240", "-thread_queue_size", "60",
                                              "-i", ":7+100,50"};
  EXPECT_TRUE(std::equal(x11_input.begin(), x11_input.end(), x11.begin()));
  // The same size: the filter only converts, by the matrix the file is tagged with.
  EXPECT_EQ(*(std::find(x11.begin(), x11.end(), "-vf") + 1), "scale=out_color_matrix=bt709:out_range=tv");
  EXPECT_EQ(x11.back(), "channel-1-display-1.m3u8");
  // The encoder of a capture that runs ahead of ordinary work leaves half of the cores alone.
  EXPECT_EQ(*(std::find(x11.begin(), x11.end(), "-threads") + 1),
            std::to_string(std::max(1u, std::thread::hardware_concurrency() / 2)));
  // The grab queue holds two seconds of pictures, but no more than 512 MiB of them.
  const CaptureRect uhd{0, 0, 3840, 2160, 0, 0};
  const auto big = display_input_args(CaptureBackend{CaptureBackend::X11{":7"}}, 60, uhd);
  EXPECT_EQ(*(std::find(big.begin(), big.end(), "-thread_queue_size") + 1), "16");

  const CaptureRect wider{0, 0, 640, 480, 0, 0};
  const auto scaled = display_session_args(CaptureBackend{CaptureBackend::Lavfi{}}, plan, wider, 60, 0.85, "libx264", 0);
  auto vf = std::find(scaled.begin(), scaled.end(), "-vf");
  ASSERT_NE(vf, scaled.end());
  EXPECT_EQ(*(vf + 1), "scale=320:240:flags=bicubic:out_color_matrix=bt709:out_range=tv");
  EXPECT_EQ(scaled[4], "-i");
  EXPECT_EQ(scaled[5], "testsrc2=size=640x480:rate=60");

  const CaptureRect shifted{-1000, 100, 640, 480, 920, 100};
  EXPECT_EQ(display_input_args(CaptureBackend{CaptureBackend::Dda{2}}, 60, shifted)[4],
            "ddagrab=output_idx=2:framerate=60:draw_mouse=0:offset_x=920:offset_y=100:video_size=640x480,"
            "hwdownload,format=bgra");
  const auto gdi = display_input_args(CaptureBackend{CaptureBackend::Gdi{}}, 60, shifted);
  EXPECT_EQ(gdi[8], "-1000");
}

TEST(VideoBitrate, ScalesWithThePictureAndTheQualityWithinItsLimits) {
  struct Case {
    std::uint32_t w, h;
    double quality;
    std::uint64_t bits;
  };
  const Case cases[] = {{1920, 1080, 0.85, 8132811}, {2560, 1440, 0.85, 14458332}, {3840, 2160, 0.85, 32531247},
                        {640, 480, 0.85, 1500000},   {1920, 1080, 2.0, 12199217},  {1920, 1080, 0.1, 2439843},
                        {640, 480, 2.0, 1807291},    {1280, 720, 0.85, 3614583}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + std::to_string(c.quality));
    EXPECT_EQ(ffmpeg::video_bitrate(c.w, c.h, c.quality), c.bits);
  }
}

TEST(DisplayRecorder, UnknownDisplayIsRefused) {
  const auto dir = fresh_folder();
  DisplayPlan plan;
  plan.display_id = 9;
  auto r = DisplayRecorder::start(RecordingOptions{}, plan, RecordingLog::open(dir).value(), {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().fmt(), "invalid configuration: display 9 not found");
}

TEST(DisplayRecorder, RecordsTwoSessionsOfTheXScreenAtThePlanSize) {
  vl_platform::XvfbServer x{"1920x1080x24"};
  ASSERT_TRUE(x.ok());
  // Every grab waits for the X server's answer; a server starved by a busy machine would make
  // the grabber miss its moments however promptly it asks.
  testing::run_first(x.pid());
  const auto dir = fresh_folder();
  auto log = RecordingLog::open(dir).value();
  const auto monitors = win::list_monitors();
  ASSERT_FALSE(monitors.empty());
  DisplayPlan plan;
  plan.display_id = monitors.front().number;
  plan.bounds = {100, 50, 320, 240};
  plan.crop = Rect{100, 50, 320, 240};
  plan.width_px = 320;
  plan.height_px = 240;
  // A red screen, to see the colours the recording holds.
  auto painted = vl_platform::run_to_completion(vl_platform::Command{"xsetroot", {"-solid", "red"}});
  ASSERT_TRUE(painted && painted->exit_code == 0);
  RecordingOptions options;
  options.fps = 30;
  options.excluded_window_ids = {7, 8};
  auto display = DisplayRecorder::start(options, plan, log, monitors);
  ASSERT_TRUE(display) << display.error().fmt();
  EXPECT_TRUE(std::holds_alternative<CaptureBackend::X11>(display->backend().kind));
  EXPECT_EQ(display->hidden_windows(), (std::vector<std::uint32_t>{7, 8}));

  std::vector<std::pair<double, double>> spans;  // first picture and end, process ms
  std::vector<SessionVideo> videos;
  for (std::uint64_t s = 0; s < 2; ++s) {
    const double asked_ms = process_time_ms();
    auto first = display->start_session(s, dir);
    ASSERT_TRUE(first) << first.error().fmt();
    EXPECT_GT(*first, asked_ms);
    EXPECT_LE(*first, process_time_ms());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    spans.emplace_back(*first, process_time_ms());
    auto video = display->end_session();
    ASSERT_TRUE(video) << video.error().fmt();
    videos.push_back(*video);
  }
  EXPECT_EQ(display->end_session().value(), SessionVideo{});  // no session: nothing to stop
  display->shutdown();
  EXPECT_TRUE(display->hidden_windows().empty());
  EXPECT_FALSE(display->last_error());

  for (std::uint64_t s = 0; s < 2; ++s) {
    const auto playlist = dir / ("channel-1-display-" + std::to_string(s) + ".m3u8");
    ASSERT_TRUE(std::filesystem::exists(playlist)) << playlist;
    EXPECT_TRUE(std::filesystem::exists(dir / ("channel-1-display-" + std::to_string(s) + "-0000.mp4")));
    const auto info = testing::probe(playlist, true);
    EXPECT_EQ(info.at("codec_name"), "h264");
    EXPECT_EQ(info.at("width"), "320");
    EXPECT_EQ(info.at("height"), "240");
    EXPECT_EQ(testing::number(info, "nb_read_frames"), double(videos[s].frames));
    expect_session_video(info, videos[s], spans[s].first, spans[s].second, 30);
  }
  // Red in BT.709 studio range, as the file says: Y 63, U 102, V 240 (BT.601 would be 81, 90, 240).
  auto planes = vl_platform::run_to_completion(vl_platform::Command{
      "ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-allowed_extensions", "ALL", "-i",
                 (dir / "channel-1-display-0.m3u8").string(), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                 "yuv420p", "-"},
      vl_platform::Stream::Null, vl_platform::Stream::Pipe, vl_platform::Stream::Null});
  ASSERT_TRUE(planes && planes->exit_code == 0);
  const std::string& yuv = planes->stdout_bytes;
  ASSERT_EQ(yuv.size(), 320u * 240u * 3u / 2u);
  const std::size_t luma = 320u * 240u, chroma = 60u * 160u + 80u;  // the middle of each plane
  EXPECT_NEAR(std::uint8_t(yuv[120u * 320u + 160u]), 63, 2);
  EXPECT_NEAR(std::uint8_t(yuv[luma + chroma]), 102, 2);
  EXPECT_NEAR(std::uint8_t(yuv[luma + luma / 4 + chroma]), 240, 2);
}

}  // namespace
}  // namespace vl_capture

namespace vl_capture {
namespace {

TEST(DisplayRecorder, TheTestPatternNeedsNoXServer) {
  const auto dir = fresh_folder();
  auto display = testing::start_test_pattern_display(dir);
  ASSERT_TRUE(display) << display.error().fmt();
  EXPECT_TRUE(std::holds_alternative<CaptureBackend::Lavfi>(display->backend().kind));
  auto first = display->start_session(0, dir);
  ASSERT_TRUE(first) << first.error().fmt();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const double ended = process_time_ms();
  auto video = display->end_session();
  ASSERT_TRUE(video) << video.error().fmt();
  const auto info = testing::probe(dir / "channel-1-display-0.m3u8");
  EXPECT_EQ(info.at("width"), "160");
  // Paced like a screen: the video lasts as long as the session ran, not as many frames as
  // the encoder could make.
  expect_session_video(info, *video, *first, ended, 30);
}

// The screen's segments last the playlist's 2 s at any rate: a key frame every 2 s of the
// pictures' time, not every so many pictures.
TEST(DisplayRecorder, SegmentsLastTwoSeconds) {
  const auto dir = fresh_folder();
  auto display = testing::start_test_pattern_display(dir);
  ASSERT_TRUE(display) << display.error().fmt();
  ASSERT_TRUE(display->start_session(0, dir));
  std::this_thread::sleep_for(std::chrono::milliseconds(6500));
  ASSERT_TRUE(display->end_session());
  const std::vector<double> listed = testing::listed_segment_seconds(dir / "channel-1-display-0.m3u8");
  ASSERT_GE(listed.size(), 4u);
  for (std::size_t i = 0; i + 1 < listed.size(); ++i) EXPECT_NEAR(listed[i], 2.0, 0.1) << "segment " << i + 1;
}

// The segments a session's ffmpeg has closed: every one but the newest, which it writes.
std::size_t closed_segments(const std::filesystem::path& folder, std::uint64_t session) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".m4s" && e.path().filename().string().starts_with("channel-1-display-" + std::to_string(session)))
      ++n;
  return n > 0 ? n - 1 : 0;
}

// A session's ffmpeg that stops (SIGSTOP, as a hung grab would) does not run: it is named so,
// killed and reaped, within a bound far from its one-second rule (a hang never noticed misses it
// by far), and the session ends at once with the segments it closed before. A hang just before
// the end is found by the end itself, which does not wait for a catch-up or a stop that cannot
// come.
TEST(DisplayRecorder, AnFfmpegThatStopsDeliveringIsEndedAndWhatItWroteKept) {
  using Clock = std::chrono::steady_clock;
  const auto dir = fresh_folder();
  auto display = testing::start_test_pattern_display(dir);
  ASSERT_TRUE(display) << display.error().fmt();
  for (std::uint64_t session : {0u, 1u}) {
    SCOPED_TRACE(session == 0 ? "hung while recording" : "hung at the end");
    auto first = display->start_session(session, dir);
    ASSERT_TRUE(first) << first.error().fmt();
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (closed_segments(dir, session) < 1 && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::size_t closed = closed_segments(dir, session);
    ASSERT_GE(closed, 1u);
    const std::vector<pid_t> ffmpeg = testing::ffmpeg_in(dir);
    ASSERT_EQ(ffmpeg.size(), 1u);
    ::kill(ffmpeg[0], SIGSTOP);
    const auto hung = Clock::now();
    const double hung_ms = process_time_ms();
    if (session == 0) {
      std::optional<std::string> ended;
      while (!(ended = display->ended()) && Clock::now() - hung < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_EQ(ended, "ffmpeg was stopped");
      EXPECT_LT(Clock::now() - hung, std::chrono::seconds(3));
      EXPECT_TRUE(testing::process_gone(ffmpeg[0]));
    }
    const auto asked = Clock::now();
    auto video = display->end_session();
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(5));  // a stop that waits for it takes 8 s
    if (!testing::process_gone(ffmpeg[0])) ::kill(ffmpeg[0], SIGKILL);  // a failed end leaves it stopped
    ASSERT_TRUE(video) << video.error().fmt();
    const auto info = testing::probe(dir / ("channel-1-display-" + std::to_string(session) + ".m3u8"));
    // The segments closed before the hang, each about 2 s, and nothing from after it.
    EXPECT_GE(testing::number(info, "duration"), 2.0 * double(closed) - 0.2);
    EXPECT_NEAR(testing::number(info, "duration"), (video->end_ms - *first) / 1000.0, 0.002);
    EXPECT_LE(video->end_ms, hung_ms + 50);
  }
}

// The disk's writes stall for 3 s (frozen) in the middle of a session: its ffmpeg waits on the
// disk (and so does the recording's log, on the same disk), which is slow, not hung. It runs on,
// is never ended, and the session's video is whole.
TEST(DisplayRecorder, AStallOfTheDiskIsWaitedOutAndTheVideoKeptWhole) {
  using Clock = std::chrono::steady_clock;
  auto disk = testing::LoopDisk::make(fresh_folder(), 64);
  if (!disk) GTEST_SKIP() << disk.error();
  const auto dir = disk->folder();
  auto display = testing::start_test_pattern_display(dir);
  ASSERT_TRUE(display) << display.error().fmt();
  auto first = display->start_session(0, dir);
  ASSERT_TRUE(first) << first.error().fmt();
  const auto until = Clock::now() + std::chrono::seconds(60);
  // The stall begins half a second before a segment closes (their pace measured on two), so that
  // the segment's write waits out the rest of it: 2.5 s in which ffmpeg says nothing.
  Clock::time_point closed[2];
  for (std::size_t n : {1u, 2u}) {
    while (closed_segments(dir, 0) < n && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    closed[n - 1] = Clock::now();
  }
  ASSERT_EQ(closed_segments(dir, 0), 2u);
  std::this_thread::sleep_until(closed[1] + (closed[1] - closed[0]) - std::chrono::milliseconds(500));
  ASSERT_TRUE(disk->freeze());
  const auto frozen = Clock::now();
  // The disk thaws by itself, whatever holds the looks (a line logged on the frozen disk).
  std::jthread thaw([&] {
    std::this_thread::sleep_until(frozen + std::chrono::seconds(3));
    (void)disk->thaw();
  });
  std::optional<std::string> ended;
  while (!ended && Clock::now() - frozen < std::chrono::seconds(3)) {
    ended = display->ended();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  thaw.join();
  EXPECT_EQ(ended, std::nullopt);
  const auto thawed = Clock::now();
  while (!ended && Clock::now() - thawed < std::chrono::seconds(2)) {
    ended = display->ended();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(ended, std::nullopt);
  const double asked = process_time_ms();
  auto video = display->end_session();
  ASSERT_TRUE(video) << video.error().fmt();
  EXPECT_FALSE(video->cut_short);
  expect_session_video(testing::probe(dir / "channel-1-display-0.m3u8"), *video, *first, asked, 30);
}

}  // namespace
}  // namespace vl_capture

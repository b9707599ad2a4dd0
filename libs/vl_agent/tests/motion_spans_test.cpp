// Motion spans: the analysis frame's height, the joining of comparisons into spans, and real
// lavfi videos measured through ffmpeg, once per process.
#include "vl_agent/motion_spans.h"

#include "package_fixture.h"
#include "vl_services/host/screen_stills.h"

#include "vl_core/testing/ffmpeg_args.h"
#include "vl_core/testing/test_name.h"
#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace vl_agent {
// Shown by the failures below.
inline std::ostream& operator<<(std::ostream& os, const MotionSection& s) {
  return os << "{" << s.start_ms << ", " << s.end_ms << ", " << int(s.level) << "}";
}
}  // namespace vl_agent

namespace vl_services::host {
namespace {

namespace fs = std::filesystem;

fs::path scratch() {
  const fs::path dir = fs::path(VL_TEST_TMP) / "motion" / vl::testing::running_test_name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A grey 640 x 360 screen of `seconds` with a white 60-pixel box that stands still until
// `moves_at` and then slides right at 100 pixels a second. ffmpeg's sample at n half seconds is
// the last frame that rounds to it (up to a quarter second later), so a start between samples
// keeps the expected spans clear of that choice.
fs::path box_video(const fs::path& dir, double seconds, double moves_at) {
  const fs::path video = dir / "screen.mp4";
  const std::string d = std::to_string(seconds), t0 = std::to_string(moves_at);
  auto run = vl_platform::run_to_completion(
      {"ffmpeg", vl::testing::quiet_ffmpeg_args(
                     {"-filter_complex",
                      "color=c=gray:s=640x360:r=25:d=" + d + "[bg];color=c=white:s=60x60:r=25:d=" + d +
                          "[box];[bg][box]overlay=x='if(lt(t," + t0 + "),100,100+100*(t-" + t0 + "))':y=100",
                      "-pix_fmt", "yuv420p", video.string()})});
  EXPECT_TRUE(run && run->exit_code == 0) << (run ? run->stderr_bytes : run.error().message());
  return video;
}

TEST(MotionSpans, AnalysisHeightKeepsTheAspectRatio) {
  const struct {
    std::uint32_t w, h, want;
  } cases[] = {{1920, 1080, 360}, {1000, 3, 2}, {1, 1, 640}, {1280, 720, 360}, {641, 480, 480}};
  for (const auto& c : cases) EXPECT_EQ(analysis_height(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(MotionSpans, ShortSpansJoinTheirNeighbour) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> levels;
    std::vector<MotionSpan> want;
  } cases[] = {
      {"still throughout", {0, 0, 0, 0}, {{0, 2750, 0}}},
      {"a half second of change joins the span before it", {0, 0, 0, 2, 0, 0, 0}, {{0, 4250, 0}}},
      {"a short first span joins the second, which starts at 0", {2, 0, 0, 0, 0}, {{0, 3250, 0}}},
      {"long enough spans stay", {0, 0, 1, 1, 1, 2, 2}, {{0, 1250, 0}, {1250, 2750, 1}, {2750, 4250, 2}}},
      {"a last lone comparison lasts a second", {1, 1, 1, 0}, {{0, 1750, 1}, {1750, 2750, 0}}},
      {"one comparison", {2}, {{0, 1250, 2}}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(spans_of_levels(c.levels), c.want) << c.what;
}

TEST(MotionSpans, StillThenMovingBox) {
  const fs::path video = box_video(scratch(), 6, 3.3);
  auto spans = measure_motion(video, 640, 360);
  ASSERT_TRUE(spans) << spans.error();
  EXPECT_EQ(*spans, (std::vector<MotionSpan>{{0, 2750, 0}, {2750, 5750, 1}}));
}

TEST(MotionSpans, UnderOneAndAHalfSecondsIsUnreadable) {
  const fs::path dir = scratch();
  for (const fs::path& video : {box_video(dir, 1.2, 0), dir / "missing.mp4"}) {
    auto spans = measure_motion(video, 640, 360);
    ASSERT_FALSE(spans) << video;
    EXPECT_EQ(spans.error(), "could not read the video");
  }
}

// The second answer comes from memory: the video is gone by then, so ffmpeg would read nothing.
TEST(MotionSpans, SecondMeasurementStartsNoFfmpeg) {
  const fs::path dir = scratch();
  const fs::path video = box_video(dir, 3, 1);
  auto first = measure_motion(video, 640, 360);
  ASSERT_TRUE(first) << first.error();
  fs::remove(video);
  auto again = measure_motion(video, 640, 360);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, *first);
}

// The recorder's own format: an HLS playlist of the moving test picture, 320 x 180, 4 s.
TEST(MotionSpans, RecordedScreenPlaylist) {
  const fs::path playlist = vl_session::testing::media().hls_dir / "screen.m3u8";
  auto stills = screen_stills(playlist, {}, {0, 2500});
  ASSERT_TRUE(stills) << stills.error();
  ASSERT_EQ(stills->size(), 2u);
  for (const std::string& jpeg : *stills) EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
  auto spans = measure_motion(playlist, 320, 180);
  ASSERT_TRUE(spans) << spans.error();
  ASSERT_FALSE(spans->empty());
  EXPECT_EQ(spans->front().start_ms, 0);
  // Its last sample, at 3.5 s, stands for the quarter second after it.
  EXPECT_EQ(spans->back().end_ms, 3750);
}

}  // namespace
}  // namespace vl_services::host

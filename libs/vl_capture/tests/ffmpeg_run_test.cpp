/*
 * Tests ffmpeg::run_long and two helpers, one that reads ffmpeg's progress lines and one that
 * writes an input argument. The runs start a real ffmpeg in a fresh folder, mostly on generated
 * lavfi pictures, so no sample video is needed. A LongRun carries the arguments, the folder, the
 * words for error messages and the progress callback. Cancelling goes through an atomic flag that
 * the test's own callback can set, which closes the loop between a progress line and the end of
 * the run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

#include "test_folder.h"
#include "vl_capture/ffmpeg_run.h"

namespace vl_capture {
namespace {

using ffmpeg::LongRun;

// Puts the shared opening arguments before the test's own, since run_long takes the whole list
// from LongRun::args.
std::vector<std::string> with_head(std::vector<std::string> rest) {
  auto args = ffmpeg::long_run_head();
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

// A time in microseconds is divided by 1000 and then capped: 20000000 gives 20000 ms, cut to a cap
// of 10000. A NaN cap leaves it at 20000, and a negative time stays negative. Clock text, an empty
// value, N/A and inf give no time at all.
TEST(FfmpegRun, ProgressLinesGiveMicrosecondsAsMillisecondsCapped) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* line;
    double cap;
    std::optional<double> ms;
  } cases[] = {
      {"out_time_us=2500000", 10000, 2500},
      {"out_time_ms=2500000", 10000, 2500},  // ffmpeg writes microseconds under both keys
      {"out_time_ms= 1500 ", 10000, 1.5},
      {"out_time_us=20000000", 10000, 10000},
      {"out_time_us=20000000", nan, 20000},
      {"out_time_us=-5000", 10000, -5},
      {"out_time=00:00:02.500000", 10000, std::nullopt},
      {"out_time_us=N/A", 10000, std::nullopt},
      {"out_time_us=", 10000, std::nullopt},
      {"out_time_us=inf", 10000, std::nullopt},
      {"progress=continue", 10000, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ffmpeg::progress_time_ms(c.line, c.cap), c.ms);
  }
}

// ffmpeg takes a leading word and colon, as in concat:, for a protocol. With the folder put before
// it the name is a plain path, and a path that is already absolute comes back unchanged.
TEST(FfmpegRun, InputsAreAbsoluteSoNoNameReadsAsAProtocol) {
  const std::string arg = ffmpeg::input_arg("concat:a.mp4|b.mp4");
  EXPECT_TRUE(std::filesystem::path(arg).is_absolute()) << arg;
  EXPECT_TRUE(arg.ends_with("/concat:a.mp4|b.mp4")) << arg;
  EXPECT_EQ(ffmpeg::input_arg("/x/y.mp4"), "/x/y.mp4");
}

TEST(FfmpegRun, ConvertsInTheWorkingFolderReportingProgressUpToTheLength) {
  const auto dir = testing::fresh_folder();
  std::vector<double> seen;
  std::atomic<bool> cancel{false};
  LongRun run{.args = with_head({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=30:duration=3", "-c:v",
                                 "libx264", "-preset", "ultrafast", "out.mp4"}),
              .working_folder = dir,
              .operation = "convert the video",
              .subject = dir / "in.mp4",
              .length_ms = 2000,
              .cancel = &cancel,
              .on_progress = [&](double ms) { seen.push_back(ms); }};
  ASSERT_TRUE(ffmpeg::run_long(run)) << "ffmpeg run failed";
  EXPECT_TRUE(std::filesystem::exists(dir / "out.mp4"));
  // back() on an empty vector is undefined, so a run that reported nothing has to end the test
  // here.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 2000);  // the 3 s output is capped at the expected length
  for (double ms : seen) EXPECT_LE(ms, 2000);
}

TEST(FfmpegRun, FailuresNameTheOperationAndCarryTrimmedStandardError) {
  const auto dir = testing::fresh_folder();
  LongRun run{.args = with_head({"-i", (dir / "missing.mp4").string(), "out.mp4"}),
              .working_folder = dir,
              .operation = "convert the video",
              .subject = dir / "missing.mp4"};
  auto result = ffmpeg::run_long(run);
  ASSERT_FALSE(result);
  // std::get below throws if the error holds another kind, so the kind is asserted first.
  ASSERT_TRUE(result.error().is<RecordingError::Capture>()) << result.error().fmt();
  const std::string text = std::get<RecordingError::Capture>(result.error().kind).message;
  EXPECT_TRUE(text.starts_with("ffmpeg could not convert the video: ")) << text;
  EXPECT_NE(text.find("missing.mp4"), std::string::npos) << text;
  // std::isspace is undefined for negative values, which a char of a UTF-8 message can be, hence
  // the cast.
  EXPECT_FALSE(std::isspace(static_cast<unsigned char>(text.back()))) << text;

  run.working_folder = dir / "not-there";  // ffmpeg cannot start in it
  auto unstarted = ffmpeg::run_long(run);
  ASSERT_FALSE(unstarted);
  ASSERT_TRUE(unstarted.error().is<RecordingError::Io>()) << unstarted.error().fmt();
  // The error names the run's subject, not the folder that ffmpeg could not start in.
  EXPECT_EQ(std::get<RecordingError::Io>(unstarted.error().kind).path, dir / "missing.mp4");
}

// With -re ffmpeg reads the source at its real speed, so 600 s of pictures would take ten minutes.
// The first progress line sets the flag, and the run must end without reporting another.
TEST(FfmpegRun, CancelKillsALongRunAtTheNextLine) {
  const auto dir = testing::fresh_folder();
  std::atomic<bool> cancel{false};
  int lines_after_cancel = 0;
  LongRun run{.args = with_head({"-re", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=600", "-f",
                                 "null", "-"}),
              .working_folder = dir,
              .operation = "convert the video",
              .subject = dir / "in.mp4",
              .length_ms = 600000,
              .cancel = &cancel,
              .on_progress = [&](double) {
                // The flag is still false on the first call, so that one is not counted; a later
                // call would be.
                if (cancel) ++lines_after_cancel;
                cancel = true;
              }};
  const auto start = std::chrono::steady_clock::now();
  auto result = ffmpeg::run_long(run);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), RecordingError::capture("cancelled"));
  EXPECT_EQ(lines_after_cancel, 0);
  // A run of ten real-time minutes ended long before its end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(2));
}

}  // namespace
}  // namespace vl_capture

/*
 * Checks how ffprobe's JSON report becomes a VideoProbe, or a refusal with a fixed text. Most
 * tests hand read_video_probe a written report, often built by report() around a single fragment,
 * so one field varies while the rest stays valid. The last two go through probe_video with files
 * made in a fresh folder, which also covers running ffprobe itself.
 */
#include <gtest/gtest.h>

#include "lavfi_video.h"
#include "test_folder.h"
#include "vl_capture/video_probe.h"

namespace vl_capture {
namespace {

using ffmpeg::read_video_probe;
using ffmpeg::VideoProbe;

// A report with one video stream of `video_extra` members and a format duration (none when empty).
std::string report(const std::string& video_extra, const std::string& format_duration = "\"12.000000\"",
                   const std::string& before = "") {
  std::string format = format_duration.empty() ? "{}" : "{\"duration\": " + format_duration + "}";
  // The fragment is pasted straight after the codec name, so video_extra has to open with a comma.
  // The duration is raw JSON too, which is why callers supply its quotes.
  return "{\"streams\": [" + before + "{\"index\": 0, \"codec_type\": \"video\", \"codec_name\": \"h264\"" +
         video_extra + "}], \"format\": " + format + "}";
}

const std::string kSize = ", \"width\": 1920, \"height\": 1080";

// An accepted report gives a word that no expected refusal starts with, so it fails the comparison
// instead of reading an error that is not there.
std::string refusal(std::string_view text) {
  auto probe = read_video_probe(text);
  return probe ? "accepted" : probe.error().fmt();
}

// Side data wins over the tag, and the first side data entry that has a rotation counts. Angles
// are rounded and brought into 0 to 359: -450 leaves -90, which becomes 270, and 89.6 becomes 90.
// A number too large for 32 bits is expected to stop at 2147483647, which leaves 127. An
// unreadable tag means no turn.
TEST(VideoProbe, RotationFromSideDataThenTagInOneTurn) {
  const struct {
    std::string extra;
    std::int32_t rotation;
  } cases[] = {
      {", \"side_data_list\": [{\"rotation\": -90}]", 270},
      {", \"tags\": {\"rotate\": \"90\"}", 90},
      {", \"tags\": {\"rotate\": \"180\"}", 180},
      {", \"tags\": {\"rotate\": \"abc\"}", 0},
      {", \"side_data_list\": [{\"side_data_type\": \"x\"}, {\"rotation\": 90}]", 90},
      {", \"side_data_list\": [{\"rotation\": 180}], \"tags\": {\"rotate\": \"90\"}", 180},
      {", \"side_data_list\": [{\"rotation\": 450}]", 90},
      {", \"side_data_list\": [{\"rotation\": -450}]", 270},
      {", \"side_data_list\": [{\"rotation\": 89.6}]", 90},
      {", \"side_data_list\": [{\"rotation\": 1e300}]", 2147483647 % 360},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra);
    auto probe = read_video_probe(report(kSize + c.extra));
    ASSERT_TRUE(probe) << probe.error().fmt();
    EXPECT_EQ(probe->rotation, c.rotation);
    // Width and height are those of the picture as shown, so a quarter turn makes 1920x1080 into
    // 1080x1920. The 180 and 127 cases keep the stored sides.
    const bool swapped = c.rotation == 90 || c.rotation == 270;
    EXPECT_EQ(probe->width, swapped ? 1080u : 1920u);
    EXPECT_EQ(probe->height, swapped ? 1920u : 1080u);
  }
}

TEST(VideoProbe, FrameRatesWithSixtyWhenUnusable) {
  const struct {
    const char* rate;
    double fps;
  } cases[] = {{"30000/1001", 30000.0 / 1001.0}, {"25/1", 25}, {"0/0", 60}, {"25", 60}, {"abc/1", 60}, {"-25/1", 60}};
  // Only a fraction with a positive value counts. "25" without a denominator falls back to 60 just
  // as 0/0 does, so a caller never gets zero, a negative rate or NaN from these.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    auto probe = read_video_probe(report(kSize + ", \"avg_frame_rate\": \"" + c.rate + "\""));
    ASSERT_TRUE(probe);
    EXPECT_DOUBLE_EQ(probe->fps, c.fps);
  }
  EXPECT_EQ(read_video_probe(report(kSize))->fps, 60);
}

TEST(VideoProbe, ReadsTheReportsFields) {
  // The audio stream stands first, so the video has to be found by its type and not its place. The
  // file's length is N/A, so the stream's own 1.5 s become 1500 ms. The codec name keeps its
  // capitals.
  auto probe = read_video_probe(
      "{\"streams\": [{\"index\": 0, \"codec_type\": \"audio\", \"codec_name\": \"aac\"},"
      " {\"index\": 1, \"codec_type\": \"video\", \"codec_name\": \"H264\", \"width\": 640, \"height\": 360,"
      " \"avg_frame_rate\": \"30/1\", \"duration\": \"1.5\"}], \"format\": {\"duration\": \"N/A\"}}");
  ASSERT_TRUE(probe) << probe.error().fmt();
  EXPECT_EQ(*probe, (VideoProbe{.codec = "H264", .duration_ms = 1500, .fps = 30, .width = 640, .height = 360,
                                .rotation = 0, .has_audio = true}));
}

// The recording's length runs from the picture's start to the file's end (2 s after its start).
TEST(VideoProbe, PictureStartIsTheVideoStreamsStartPastTheFiles) {
  const struct {
    const char* file_start;   // the format's start_time, JSON
    const char* video_start;  // the video stream's
    double ms;
  } cases[] = {
      {"\"1.400000\"", "\"1.921333\"", 521.333},  // the sound starts first
      {"\"0.000000\"", "\"0.000000\"", 0},
      {"\"0.500000\"", "\"0.000000\"", 0},        // never before the file's start
      {"\"N/A\"", "\"1.000000\"", 0},
      {"\"0.000000\"", "null", 0},
      {"\"0.000000\"", "\"2.500000\"", 2500},     // past the file's end: the length stays
  };
  // When either start is null or N/A the offset is 0, since one start alone says nothing about the
  // distance between them.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file_start) + " " + c.video_start);
    auto probe = read_video_probe(std::string("{\"streams\": [{\"index\": 0, \"codec_type\": \"video\", \"width\": 64, "
                                              "\"height\": 64, \"start_time\": ") +
                                  c.video_start + "}], \"format\": {\"duration\": \"2\", \"start_time\": " +
                                  c.file_start + "}}");
    ASSERT_TRUE(probe) << probe.error().fmt();
    EXPECT_NEAR(probe->picture_start_ms, c.ms, 0.001);
    // In the first case 1921.333 - 1400 = 521.333 ms, which leaves 1478.667 of the 2000 ms. Taking
    // off 2500 would give a negative length.
    EXPECT_NEAR(probe->duration_ms, c.ms < 2000 ? 2000 - c.ms : 2000, 0.001);
  }
  // Without the file's length the picture's own is the recording's.
  auto picture_length = read_video_probe(
      "{\"streams\": [{\"index\": 0, \"codec_type\": \"video\", \"width\": 64, \"height\": 64, \"start_time\": "
      "\"1.000000\", \"duration\": \"1.5\"}], \"format\": {\"duration\": \"N/A\", \"start_time\": \"0.000000\"}}");
  ASSERT_TRUE(picture_length) << picture_length.error().fmt();
  EXPECT_EQ(picture_length->picture_start_ms, 1000);
  // The stream's own length already counts from the picture's start, so the 1000 ms are not taken
  // off again.
  EXPECT_EQ(picture_length->duration_ms, 1500);
}

TEST(VideoProbe, Refusals) {
  const std::string stream_duration = ", \"duration\": \"12.5\"";
  // The counterpart that is accepted: a file length of N/A is no refusal while the stream has its
  // own.
  EXPECT_EQ(read_video_probe(report(kSize + stream_duration, "\"N/A\""))->duration_ms, 12500);
  const struct {
    std::string report;
    std::string text;
  } cases[] = {
      {"{\"streams\": [", "invalid configuration: ffprobe: "},
      {"{\"streams\": [{\"index\": 0, \"codec_type\": \"audio\"}]}", "invalid configuration: the file has no video"},
      {"{}", "invalid configuration: the file has no video"},
      {report(", \"width\": 1920, \"height\": 0"), "invalid configuration: the video has no picture size"},
      {report(", \"width\": 1920"), "invalid configuration: the video has no picture size"},
      {report(kSize, ""), "invalid configuration: the video has no duration"},
      {report(kSize, "\"0.000000\""), "invalid configuration: the video has no duration"},
      {report(kSize, "\" 12\""), "invalid configuration: the video has no duration"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    // Only the start is compared, so the details after "ffprobe: " for broken JSON may vary. A
    // length of zero is refused like a missing one, and so is one with a leading space.
    EXPECT_TRUE(refusal(c.report).starts_with(c.text)) << refusal(c.report);
  }
  // The checks run in order: no video is reported before no duration.
  EXPECT_EQ(refusal("{\"streams\": [], \"format\": {}}"), "invalid configuration: the file has no video");
}

TEST(VideoProbe, LavfiFiles) {
  const auto dir = testing::fresh_folder();
  const struct {
    const char* name;
    testing::LavfiVideo video;
    VideoProbe expected;
  } cases[] = {
      {"plain.mp4", {}, {.codec = "h264", .width = 320, .height = 180, .has_audio = true}},
      {"silent.mov",
       {.size = "240x320", .codec = {"-c:v", "mjpeg"}, .sound = false},
       {.codec = "mjpeg", .width = 240, .height = 320}},
      {"turned.mp4", {.rotate = 90}, {.codec = "h264", .width = 180, .height = 320, .rotation = 90, .has_audio = true}},
      {"hevc.mp4",
       {.codec = {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error"}, .sound = false},
       {.codec = "hevc", .width = 320, .height = 180}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testing::make_video(dir / c.name, c.video));
    auto probe = ffmpeg::probe_video(dir / c.name);
    ASSERT_TRUE(probe) << probe.error().fmt();
    EXPECT_EQ(probe->codec, c.expected.codec);
    EXPECT_EQ(probe->width, c.expected.width);
    EXPECT_EQ(probe->height, c.expected.height);
    EXPECT_EQ(probe->rotation, c.expected.rotation);
    EXPECT_EQ(probe->has_audio, c.expected.has_audio);
    // The length gets 100 ms of play because sound and picture frames seldom end exactly at 2 s.
    EXPECT_NEAR(probe->duration_ms, 2000, 100);
    EXPECT_NEAR(probe->fps, 30, 0.01);
  }
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // probe opens the file.
  std::ofstream(dir / "clip.mp4") << "not a video";
  auto text = ffmpeg::probe_video(dir / "clip.mp4");
  ASSERT_FALSE(text);
  EXPECT_TRUE(text.error().fmt().starts_with("invalid configuration: not a video ffmpeg can read: ")) << text.error().fmt();
}

// A relative name is passed to ffprobe as an absolute path, so a name that looks like one of
// ffmpeg's protocols is still the file of that name.
TEST(VideoProbe, RelativeNameIsTheFileNotAProtocol) {
  const auto dir = testing::fresh_folder();
  ASSERT_TRUE(testing::make_video(dir / "concat:a.mp4|b.mp4", {.sound = false}));
  const auto was = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  auto probe = ffmpeg::probe_video("concat:a.mp4|b.mp4");
  // The working folder belongs to the whole process. It is put back before the assertion, which
  // would leave the function on failure and strand later tests in this folder.
  std::filesystem::current_path(was);
  ASSERT_TRUE(probe) << probe.error().fmt();
  EXPECT_EQ(probe->width, 320u);
}

}  // namespace
}  // namespace vl_capture

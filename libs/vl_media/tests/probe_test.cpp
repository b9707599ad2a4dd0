/*
 * Checks how media files are described, from ffprobe's JSON reply up to a run of the tool itself.
 * The parsing and duration tests work on fixed text and hand-built values, so they need no tool.
 * The others probe the generated fixtures, a copy that is replaced and then deleted, and a path
 * that does not exist. The last two tests work as a pair: one starts this same test program again
 * with a changed environment, and the other, disabled in ordinary runs, does its checks inside
 * that child.
 */
#include "vl_media/probe.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "vl_media/ffmpeg/tool_location.h"
#include "vl_platform/child_process.h"
#include "vl_platform/executable_search.h"

namespace vl_media {
namespace {

// Abridged from ffprobe 5.1 on an MP4 with a video and an audio stream.
constexpr std::string_view kReply = R"({
    "streams": [
        {
            "index": 0,
            "codec_name": "h264",
            "codec_type": "video",
            "width": 1920,
            "height": 1080,
            "r_frame_rate": "30/1",
            "avg_frame_rate": "30000/1001",
            "duration": "10.000000",
            "nb_frames": "300",
            "disposition": {"default": 1, "dub": 0},
            "tags": {"language": "und", "handler_name": "VideoHandler"}
        },
        {
            "index": 1,
            "codec_name": "aac",
            "codec_type": "audio",
            "sample_rate": "48000",
            "channels": 2,
            "channel_layout": "stereo",
            "width": null,
            "duration": "9.98"
        }
    ],
    "format": {
        "filename": "talk.mp4",
        "nb_streams": 2,
        "format_name": "mov,mp4,m4a,3gp,3g2,mj2",
        "start_time": "0.033008",
        "duration": "10.010000",
        "tags": {"major_brand": "isom"}
    }
}
)";

// Whole structs are compared, so a field left unset below is also expected to be unset after
// parsing. Keys the structs have no place for, such as "disposition" and "nb_streams", must not
// cause an error.
TEST(ParseProbeReply, ReadsTheNamedFieldsAndSkipsTheRest) {
  auto info = parse_probe_reply(kReply);
  ASSERT_TRUE(info) << info.error().text();
  ASSERT_EQ(info->streams.size(), 2u);
  StreamInfo video;
  video.index = 0;
  video.codec_type = "video";
  video.codec_name = "h264";
  video.width = 1920;
  video.height = 1080;
  video.r_frame_rate = "30/1";
  video.avg_frame_rate = "30000/1001";
  video.duration = "10.000000";
  video.nb_frames = "300";
  video.tags = StreamTags{};  // kept tags are read; these hold no rotation
  EXPECT_EQ(info->streams[0], video);
  // The reply's "width": null must read as no width, the same as a key that is absent. This stream
  // has no "tags" key either, so its tags stay unset, unlike the video's.
  StreamInfo audio;
  audio.index = 1;
  audio.codec_type = "audio";
  audio.codec_name = "aac";
  audio.sample_rate = "48000";
  audio.channels = 2;
  audio.duration = "9.98";
  EXPECT_EQ(info->streams[1], audio);
  EXPECT_EQ(info->format, (FormatInfo{"mov,mp4,m4a,3gp,3g2,mj2", "10.010000", "0.033008"}));
  // The container's 10.010000 s is used, not the video stream's 10.000000 s.
  EXPECT_EQ(duration_ms(*info), 10010.0);
}

TEST(ParseProbeReply, ShapesAcceptedAndRefused) {
  struct Case {
    std::string_view json;
    std::optional<std::string_view> error;  // the Probe text, or nullopt when it reads
  };
  // Null is accepted for "format" but refused for "streams", which may be left out but not be
  // null. Columns show how far the reader got: null is consumed before it is refused, so column 16
  // is its last letter, while a map is refused at column 12, just before its brace. The index
  // 4294967296 is one more than 32 unsigned bits can hold.
  const Case cases[] = {
      {R"({})", std::nullopt},
      {R"({"streams": [], "format": null})", std::nullopt},
      {R"({"streams": [{"index": 0, "codec_type": "data"}]})", std::nullopt},
      {R"({"streams": null})", "probe: invalid type: null, expected a sequence at line 1 column 16"},
      {R"({"streams": {}})", "probe: invalid type: map, expected a sequence at line 1 column 12"},
      {R"([])", std::nullopt},  // never written by ffprobe; the record reader takes arrays too
      {R"("x")", "probe: invalid type: string \"x\", expected struct MediaInfo at line 1 column 3"},
      {R"({"streams": [1]})", "probe: invalid type: integer `1`, expected struct StreamInfo at line 1 column 14"},
      {R"({"format": 5})", "probe: invalid type: integer `5`, expected struct FormatInfo at line 1 column 12"},
      {R"({"streams": [{"codec_type": "video"}]})", "probe: missing field `index` at line 1 column 36"},
      {R"({"streams": [{"index": 0}]})", "probe: missing field `codec_type` at line 1 column 25"},
      {R"({"streams": [{"index": 0, "codec_type": null}]})", "probe: invalid type: null, expected a string"},
      {R"({"streams": [{"index": -1, "codec_type": "v"}]})", "probe: invalid value"},
      {R"({"streams": [{"index": 4294967296, "codec_type": "v"}]})", "probe: invalid value"},
      {R"({"streams": [{"index": 1.5, "codec_type": "v"}]})", "probe: invalid type: floating point"},
      {R"({"streams": [{"index": 0, "codec_type": "v", "width": "640"}]})", "probe: invalid type: string"},
      {R"({"format": {"duration": 10.0}})", "probe: invalid type: floating point"},
      {R"({"format": {"duration": "1", "duration": "2"}})", "probe: duplicate field `duration`"},
      {R"({"streams": [], "streams": []})", "probe: duplicate field `streams`"},
      {R"({} x)", "probe: trailing characters at line 1 column 4"},
      {"", "probe: EOF while parsing a value at line 1 column 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto info = parse_probe_reply(c.json);
    // Both sides are true when the reply should read and does. A mismatch ends the whole test, so
    // later rows are not tried.
    ASSERT_EQ(info.has_value(), !c.error.has_value()) << (info ? "" : info.error().text());
    if (!info) {
      EXPECT_EQ(info.error().kind, MediaError::Kind::Probe);
      // Compared as a prefix, so a row may leave out the end of the message, such as its position.
      EXPECT_TRUE(info.error().text().starts_with(*c.error)) << info.error().text();
    }
  }
}

TEST(DurationMs, FormatThenFirstStreamWithOne) {
  MediaInfo info;
  EXPECT_EQ(duration_ms(info), std::nullopt);
  info.streams = {StreamInfo{}, StreamInfo{}};
  // The first stream has no duration and is passed over, so the second one's 2.5 s gives 2500 ms.
  info.streams[1].duration = "2.5";
  EXPECT_EQ(duration_ms(info), 2500.0);
  // A format that is present but has no duration still falls back to the streams.
  info.format = FormatInfo{};
  EXPECT_EQ(duration_ms(info), 2500.0);
  // Once the format has a duration text, that text decides: "N/A" is no number, and the second
  // stream's 2.5 is not used in its place.
  info.format->duration = "N/A";
  EXPECT_EQ(duration_ms(info), std::nullopt);
}

TEST(Probe, LavfiFixtures) {
  const auto& f = testing::fixtures();
  auto mp4 = probe(f.clip_mp4);
  ASSERT_TRUE(mp4) << mp4.error().text();
  // ASSERT, since the lines below index both streams and must not run with fewer.
  ASSERT_EQ(mp4->streams.size(), 2u);
  EXPECT_EQ(mp4->streams[0].codec_type, "video");
  EXPECT_EQ(mp4->streams[0].codec_name, "h264");
  EXPECT_EQ(mp4->streams[0].width, 320u);
  EXPECT_EQ(mp4->streams[0].height, 240u);
  EXPECT_EQ(mp4->streams[0].avg_frame_rate, "30/1");
  EXPECT_EQ(mp4->streams[0].frame_rate(), 30.0);
  EXPECT_EQ(mp4->streams[1].codec_type, "audio");
  EXPECT_EQ(mp4->format->format_name, "mov,mp4,m4a,3gp,3g2,mj2");

  auto m4a = probe(f.tone_m4a);
  ASSERT_TRUE(m4a) << m4a.error().text();
  ASSERT_EQ(m4a->streams.size(), 1u);
  const StreamInfo& a = m4a->streams[0];
  EXPECT_EQ(a.codec_type, "audio");
  EXPECT_EQ(a.codec_name, "aac");
  EXPECT_EQ(a.width, std::nullopt);
  EXPECT_EQ(a.height, std::nullopt);
  EXPECT_EQ(a.channels, 1u);
  EXPECT_EQ(a.sample_rate, "44100");
  // AAC is stored in frames of 1024 samples, about 23 ms at 44100 Hz, so the length is not exactly
  // one second; 50 ms leaves room for two frames.
  EXPECT_NEAR(*duration_ms(*m4a), 1000, 50);

  auto hls = probe(f.hls);
  ASSERT_TRUE(hls) << hls.error().text();
  EXPECT_EQ(hls->format->format_name, "hls");
  ASSERT_FALSE(hls->streams.empty());
  EXPECT_EQ(hls->streams[0].width, 160u);
  EXPECT_NEAR(*duration_ms(*hls), 2000, 100);
}

TEST(ProbeCached, KeptWhileTheFileStaysAndProbedAgainOnceItChanges) {
  const auto& f = testing::fixtures();
  // Works on a copy, because the test overwrites and deletes the file while other tests share the
  // fixture.
  const auto file = testing::scratch_dir("probe-cached") / "clip.mp4";
  std::filesystem::copy_file(f.clip_mp4, file);
  auto first = probe_cached(file);
  ASSERT_TRUE(first) << first.error().text();
  EXPECT_EQ(first->streams.at(0).width, 320u);
  // Replaced in place by another video: the new size and time are seen, not the kept answer.
  std::filesystem::copy_file(f.odd_mkv, file, std::filesystem::copy_options::overwrite_existing);
  // Both copies may be written within one tick of the file system's clock; five seconds more makes
  // the time differ for certain.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
  auto second = probe_cached(file);
  ASSERT_TRUE(second) << second.error().text();
  // The name still ends in .mp4 but the content is now Matroska; ffprobe goes by the content, so
  // the width of 63 shows that the new file was read.
  EXPECT_EQ(second->streams.at(0).width, 63u);
  // With the file unchanged since the last call, the whole answer must be equal, not just the
  // width.
  EXPECT_EQ(probe_cached(file), second);
  // A file that is gone fails as probe() does.
  std::filesystem::remove(file);
  EXPECT_FALSE(probe_cached(file));
}

// Here ffprobe starts and then exits with an error, so its exit status and its own message are
// kept in the result. A tool that cannot be found gives a different error, tested below.
TEST(Probe, MissingFileIsFfprobesOwnFailure) {
  auto r = probe(testing::fixtures().dir / "missing.mp4");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, MediaError::Kind::FfmpegFailed);
  EXPECT_EQ(r.error().status, "exit code: 1");
  EXPECT_NE(r.error().stderr_text.find("No such file or directory"), std::string::npos) << r.error().stderr_text;
}

}  // namespace
}  // namespace vl_media

namespace vl_media {
namespace {

// Run in a child process (below) whose PATH has no ffprobe, since the tool cells are fixed
// for the life of a process.
TEST(ProbeWithoutFfprobe, DISABLED_ReportsFfmpegNotFound) {
  // Shows that ffmpeg itself is found in the child, so the failure that follows comes from ffprobe
  // alone. The message names ffmpeg all the same.
  EXPECT_TRUE(ffmpeg::ffmpeg_command());
  auto r = probe("anything.mp4");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "ffmpeg not found. Install it (brew install ffmpeg) or set VL_FFMPEG=/path/to/ffmpeg");
}

TEST(Probe, MissingFfprobeIsFfmpegNotFound) {
  const auto ffmpeg = ffmpeg::ffmpeg_path();
  const auto self = vl_platform::current_executable();
  ASSERT_TRUE(ffmpeg && self);
  // env is called by its full path and sets both variables for the child alone. VL_FFMPEG keeps
  // ffmpeg reachable while the useless PATH hides ffprobe. The filter picks the one test, and the
  // second flag is needed because its DISABLED_ prefix would otherwise keep it from running.
  auto run = vl_platform::run_to_completion(vl_platform::Command{
      "/usr/bin/env",
      {"PATH=/nonexistent", "VL_FFMPEG=" + ffmpeg->string(), self->string(),
       "--gtest_filter=ProbeWithoutFfprobe.*", "--gtest_also_run_disabled_tests"}});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->exit_code, 0u) << run->stdout_bytes;
  // The exit code is not enough: a filter that matches nothing, say after the test is renamed,
  // also exits with 0. The count in the output proves that the test ran.
  EXPECT_NE(run->stdout_bytes.find("[  PASSED  ] 1 test"), std::string::npos) << run->stdout_bytes;
}

}  // namespace
}  // namespace vl_media

/*
 * Checks the path from a video file to timed pictures: the ffmpeg arguments, thread counts and
 * output size chosen beforehand, the segment list used to seek in a playlist, and the frames
 * VideoDecoder then hands out. The first group compares plain values and starts no process. The
 * decoder tests run ffmpeg on shared fixtures, and the end-of-output tests put a shell script in
 * its place to control each byte and exit code. Throughout, next_frame has two layers: a failed
 * result is an error, and a good result holding nothing is the end of the video.
 */
#include "vl_media/reader/video_decoder.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "vl_media/probe.h"
#include "vl_media/reader/playlist_segments.h"

namespace vl_media::reader {
namespace {

using Args = std::vector<std::string>;

// The whole argument list is compared because order matters to ffmpeg: options before "-i" apply
// to the input, those after it to the output. A start of zero adds no "-ss" at all.
TEST(DecodeArguments, GoldenLines) {
  EXPECT_EQ(decode_arguments("clip.mp4", DecodeOptions{}, 60, {1920, 1080}),
            (Args{"-i", "clip.mp4", "-an", "-sn", "-dn", "-vf", "fps=60,scale=1920:1080:flags=bicubic", "-f",
                  "rawvideo", "-pix_fmt", "rgba", "-"}));
  DecodeOptions o;
  o.start_ms = 2500;
  o.bgra = true;
  // 2500 ms becomes "2.500", in seconds with three decimals, placed before the input so that
  // ffmpeg seeks rather than decoding and discarding. The playlist name also brings in the option
  // that lets its segments have any extension.
  EXPECT_EQ(decode_arguments("/rec/rec.m3u8", o, 29.97, {1280, 720}),
            (Args{"-ss", "2.500", "-allowed_extensions", "ALL", "-i", "/rec/rec.m3u8", "-an", "-sn", "-dn", "-vf",
                  "fps=29.97,scale=1280:720:flags=bicubic", "-f", "rawvideo", "-pix_fmt", "bgra", "-"}));
  // The extension is compared by case: an upper-case name gets no playlist option, so the input
  // comes first.
  EXPECT_EQ(decode_arguments("REC.M3U8", DecodeOptions{}, 30, {2, 2})[0], "-i");
  // The decoding threads are an input option: they go before the input.
  DecodeOptions threaded;
  threaded.threads = 3;
  EXPECT_EQ(decode_arguments("clip.mp4", threaded, 30, {2, 2}),
            (Args{"-threads", "3", "-i", "clip.mp4", "-an", "-sn", "-dn", "-vf", "fps=30,scale=2:2:flags=bicubic", "-f",
                  "rawvideo", "-pix_fmt", "rgba", "-"}));
}

// 12 cores give 12 / 4 = 3 threads, while 1 core, or 0 as the standard library may report when it
// cannot tell, is raised to 2.
TEST(DecodeThreads, AQuarterOfTheCoresAndAtLeastTwo) {
  const std::pair<unsigned, unsigned> kCases[] = {{0, 2}, {1, 2}, {8, 2}, {12, 3}, {16, 4}, {64, 16}};
  for (const auto& [cores, threads] : kCases) EXPECT_EQ(default_decode_threads(cores), threads) << cores;
}

// The count is held between 1 and 8: 0 cores still give one thread, and 15 give 8.
TEST(DecodeThreads, ASeekTakesEveryCoreUpToEight) {
  const std::pair<unsigned, unsigned> kCases[] = {{0, 1}, {1, 1}, {4, 4}, {8, 8}, {15, 8}, {64, 8}};
  for (const auto& [cores, threads] : kCases) EXPECT_EQ(seek_decode_threads(cores), threads) << cores;
}

// 640 x 480 gets one thread in either orientation, even with 64 cores. 642 x 480 is already past
// the limit and takes the default, 12 / 4 = 3.
TEST(DecodeThreads, OneForACameraSizedPictureElseTheDefault) {
  struct Case {
    PictureSize source;
    unsigned cores, threads;
  };
  const Case kCases[] = {{{640, 480}, 12, 1}, {{480, 640}, 64, 1}, {{320, 240}, 12, 1},
                         {{642, 480}, 12, 3}, {{1280, 720}, 8, 2}, {{1920, 1080}, 16, 4}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.source.width) + "x" + std::to_string(c.source.height));
    EXPECT_EQ(decode_threads(c.source, c.cores), c.threads);
  }
}

// The width is a limit, not a target: one equal to the source's or above it leaves the picture
// alone, odd sides included. Once scaling happens both sides come out even, so a limit of 1001 on
// 1920 x 1080 gives 1000 x 562.
TEST(OutputSize, EvenScalingBelowTheSourceWidthOnly) {
  struct Case {
    PictureSize source;
    std::optional<std::uint32_t> max_width;
    PictureSize expected;
  };
  const Case cases[] = {
      {{1920, 1080}, 1280, {1280, 720}},  {{1920, 1080}, 1001, {1000, 562}}, {{1366, 768}, 1000, {1000, 562}},
      {{1919, 1079}, 1919, {1919, 1079}}, {{1919, 1079}, 4000, {1919, 1079}}, {{1919, 1079}, std::nullopt, {1919, 1079}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source.width) + " max " + std::to_string(c.max_width.value_or(0)));
    EXPECT_EQ(output_size(c.source, c.max_width), c.expected);
  }
}

TEST(VideoDecoder, FramesCarryExactTimesFromTheStart) {
  DecodeOptions o;
  o.fps = 30;
  o.start_ms = 500;
  // An odd limit on a 320 x 240 source: 161 goes down to 160, and the height follows to 120. The
  // source size is still reported unscaled.
  o.max_width = 161;
  auto d = VideoDecoder::open(testing::fixtures().clip_mp4, o);
  ASSERT_TRUE(d) << d.error().text();
  EXPECT_EQ(d->width(), 160u);
  EXPECT_EQ(d->height(), 120u);
  EXPECT_EQ(d->source_width(), 320u);
  EXPECT_EQ(d->source_height(), 240u);
  EXPECT_NEAR(d->duration_ms(), 1000, 50);
  std::vector<double> times;
  for (;;) {
    auto f = d->next_frame();
    ASSERT_TRUE(f) << f.error().text();
    if (!*f) break;
    EXPECT_EQ((*f)->data->size(), 160u * 120u * 4u);
    EXPECT_EQ((*f)->data->at(3), 255);  // opaque alpha in RGBA order
    times.push_back((*f)->time_ms);
  }
  // Half a second is left after the start, about 15 frames at 30 fps, with one either way for
  // where ffmpeg's rate filter begins and ends.
  ASSERT_GE(times.size(), 14u);
  EXPECT_LE(times.size(), 16u);
  // Compared exactly, not within a tolerance: each time has to come from the frame's index, since
  // adding 1000 / 30 again and again would gather rounding errors.
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], 500 + static_cast<double>(i) * 1000.0 / 30);
  EXPECT_EQ(d->frames_read(), times.size());
  auto again = d->next_frame();  // the end repeats
  ASSERT_TRUE(again);
  EXPECT_FALSE(*again);
}

TEST(VideoDecoder, OddSizesDecodeUnchangedAndHlsPlaylistsOpen) {
  auto odd = VideoDecoder::open(testing::fixtures().odd_mkv, DecodeOptions{});
  ASSERT_TRUE(odd) << odd.error().text();
  EXPECT_EQ(odd->width(), 63u);
  EXPECT_EQ(odd->height(), 47u);
  auto f = odd->next_frame();
  ASSERT_TRUE(f && *f);
  // Rows are packed with no padding, even at an odd width: 63 * 47 * 4 = 11844 bytes.
  EXPECT_EQ((*f)->data->size(), 63u * 47u * 4u);
  EXPECT_EQ((*f)->time_ms, 0);

  DecodeOptions o;
  o.fps = 25;
  o.start_ms = 1000;
  auto hls = VideoDecoder::open(testing::fixtures().hls, o);
  ASSERT_TRUE(hls) << hls.error().text();
  int frames = 0;
  for (;;) {
    auto next = hls->next_frame();
    ASSERT_TRUE(next) << next.error().text();
    if (!*next) break;
    ++frames;
  }
  // At 25 fps this is the one second of video that follows the start.
  EXPECT_NEAR(frames, 25, 2);
}

// A segment's start is the sum of the durations before it, here 0, 2500 and 4500 ms. A start
// exactly on a boundary belongs to the later segment, so 2499 keeps the first and 2500 drops it; a
// start past the end takes the last segment. The init section comes first in every list, since the
// fragments cannot be decoded without it. The playlist mixes CRLF and LF endings, and neither may
// end up in a name.
TEST(SegmentSeek, ListsTheInitAndTheSegmentsFromTheStartTime) {
  const std::string playlist =
      "#EXTM3U\r\n#EXT-X-VERSION:7\n#EXT-X-MAP:URI=\"s-0000.mp4\"\n#EXTINF:2.5,\ns-0001.m4s\n#EXTINF:2.0,\n"
      "s-0002.m4s\n#EXTINF:1.0,\ns-0003.m4s\n#EXT-X-ENDLIST\n";
  struct Case {
    double start_ms;
    std::string input;
    double segment_start_ms;
  };
  const Case cases[] = {
      {0, "concat:s-0000.mp4|s-0001.m4s|s-0002.m4s|s-0003.m4s", 0},
      {2499, "concat:s-0000.mp4|s-0001.m4s|s-0002.m4s|s-0003.m4s", 0},
      {2500, "concat:s-0000.mp4|s-0002.m4s|s-0003.m4s", 2500},
      {99000, "concat:s-0000.mp4|s-0003.m4s", 4500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start_ms);
    const auto seek = segment_seek(playlist, c.start_ms);
    ASSERT_TRUE(seek);
    EXPECT_EQ(seek->input, c.input);
    EXPECT_EQ(seek->segment_start_ms, c.segment_start_ms);
  }
  // Playlists that the plain reader keeps: transport-stream segments, a second init section,
  // names that the concat input cannot carry.
  for (const char* other : {"#EXTINF:2,\na.ts\n", "#EXT-X-MAP:URI=\"i.mp4\"\n#EXTINF:2,\na.m4s\n#EXT-X-MAP:URI=\"j.mp4\"\n",
                            "#EXT-X-MAP:URI=\"i.mp4\"\n#EXTINF:2,\na|b.m4s\n",
                            "#EXT-X-MAP:URI=\"i.mp4\"\n#EXTINF:2,\nhttp://host/a.m4s\n", "#EXT-X-MAP:URI=\"i.mp4\"\n",
                            // outside the folder or through a protocol: "concat:" + "////x" is a URL
                            "#EXT-X-MAP:URI=\"////init.mp4\"\n#EXTINF:2,\na.m4s\n",
                            "#EXT-X-MAP:URI=\"i.mp4\"\n#EXTINF:2,\n/etc/passwd\n",
                            "#EXT-X-MAP:URI=\"i.mp4\"\n#EXTINF:2,\n../../a.m4s\n",
                            "#EXT-X-MAP:URI=\"i.mp4\"\n#EXTINF:2,\nsub/../../a.m4s\n",
                            "#EXT-X-MAP:URI=\"data:x\"\n#EXTINF:2,\na.m4s\n",
                            "#EXT-X-MAP:URI=\"i.mp4\"\n#EXTINF:2,\nfile:a.m4s\n"}) {
    // Each of these is refused for its content, not for the start time. A list with an init
    // section but no segment is among them.
    EXPECT_FALSE(segment_seek(other, 1000)) << other;
  }
  // The seek becomes relative to the first listed segment: 3000 - 2500 = 500 ms, hence "0.500".
  // Passing 3.000 would skip too far, as the joined input starts at that segment. The names stay
  // relative, so ffmpeg resolves them against its working directory.
  const SegmentSeek seek{"concat:s-0000.mp4|s-0002.m4s", 2500};
  DecodeOptions o;
  o.start_ms = 3000;
  EXPECT_EQ(decode_arguments("/rec/s.m3u8", o, 30, {2, 2}, seek),
            (Args{"-ss", "0.500", "-i", "concat:s-0000.mp4|s-0002.m4s", "-an", "-sn", "-dn", "-vf",
                  "fps=30,scale=2:2:flags=bicubic", "-f", "rawvideo", "-pix_fmt", "rgba", "-"}));
}

// ffmpeg's playlist reader decodes nothing after a seek into fragmented-MP4 segments.
TEST(VideoDecoder, SeeksIntoFragmentedMp4Playlists) {
  // The fixture is red at first and blue by 2000 ms. Its second segment runs from 1000 to 2520 ms,
  // as the next test lists it, so the starts at 1200 and 2000 both fall inside one segment:
  // opening it at its beginning is not enough, and the first picture's colour shows whether the
  // rest of the seek was done.
  struct Case {
    double start_ms;
    bool red;
  };
  for (const Case c : {Case{500, true}, Case{1200, true}, Case{2000, false}}) {
    SCOPED_TRACE(c.start_ms);
    DecodeOptions o;
    o.fps = 25;
    o.start_ms = c.start_ms;
    auto d = VideoDecoder::open(testing::fixtures().fmp4_hls, o);
    ASSERT_TRUE(d) << d.error().text();
    auto first = d->next_frame();
    ASSERT_TRUE(first) << first.error().text();
    ASSERT_TRUE(*first);
    const auto& px = *(*first)->data;
    // Bytes 0 and 2 are red and blue in RGBA order. The bounds are wide because lossy video does
    // not return pure colours.
    EXPECT_GT(c.red ? px[0] : px[2], 200) << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
    EXPECT_LT(c.red ? px[2] : px[0], 60) << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
    int frames = 1;
    for (;;) {
      auto next = d->next_frame();
      ASSERT_TRUE(next) << next.error().text();
      if (!*next) break;
      ++frames;
    }
    // The video is 3000 ms long and a frame lasts 40 ms, so a start at 1200 leaves 1800 / 40 = 45
    // frames. The count includes the first one, read above.
    EXPECT_NEAR(frames, (3000 - c.start_ms) / 40, 2);
  }
}

// A segment gone from the recorder's folder while its playlist still lists it leaves a span of
// the clock with no picture; a seek before the gap or after it decodes the segments still there
// (a concat input naming the missing file would fail as a whole).
TEST(SegmentSeek, StepsOverASegmentGoneFromTheFolder) {
  namespace fs = std::filesystem;
  // Works on a copy, because the fixture folder is shared with other tests and a segment is about
  // to be deleted.
  const fs::path dir = testing::scratch_dir("seek-missing-segment");
  for (const auto& entry : fs::directory_iterator(testing::fixtures().fmp4_hls.parent_path()))
    fs::copy_file(entry.path(), dir / entry.path().filename());
  fs::remove(dir / "red-0002.m4s");
  const fs::path playlist = dir / "red.m3u8";
  const auto listed = playlist_segments_file(playlist);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->segments.size(), 3u);
  // The missing segment stays in the list with its times and is marked as gone, so the segments
  // after it keep their places on the clock.
  EXPECT_EQ(listed->segments[1], (ListedSegment{"red-0002.m4s", 1000, 2520, true}));
  EXPECT_EQ(missing_spans(*listed), (std::vector<ClockSpan>{{1000, 2520}}));
  // From inside the gap the answer is the start of the next segment present, 2520. Asked at 2520
  // itself, it is empty.
  EXPECT_EQ(segment_on_disk_after(*listed, 1200), 2520);
  EXPECT_EQ(segment_on_disk_after(*listed, 2520), std::nullopt);
  EXPECT_FALSE(playlist_segments_file(testing::fixtures().clip_mp4));  // not a playlist: never read as one
  for (const double start : {500.0, 2600.0}) {
    SCOPED_TRACE(start);
    const auto seek = segment_seek_file(playlist, start);
    ASSERT_TRUE(seek);
    EXPECT_EQ(seek->input,
              start < 1000 ? "concat:red-0000.mp4|red-0001.m4s|red-0003.m4s" : "concat:red-0000.mp4|red-0003.m4s");
    DecodeOptions o;
    o.fps = 25;
    o.start_ms = start;
    auto d = VideoDecoder::open(playlist, o);
    ASSERT_TRUE(d) << d.error().text();
    std::optional<VideoFrame> last;
    for (;;) {
      auto next = d->next_frame();
      ASSERT_TRUE(next) << next.error().text();
      if (!*next) break;
      // Each frame replaces the one before, so what remains is the final picture. For the start at
      // 500 its blue shows that decoding went on past the gap, rather than ending with the red
      // segment before it.
      last = std::move(**next);
    }
    ASSERT_TRUE(last) << "no picture at all";
    EXPECT_GT((*last->data)[2], 200);  // the blue of the last segment
  }
}

// Two decoders over the same file are read in step, one on the caller's thread and one reading two
// frames ahead, and must agree on times, bytes and where the end comes.
TEST(VideoDecoder, ReadingAheadGivesTheSameFramesAndNeverReusesAHeldBuffer) {
  DecodeOptions o;
  o.fps = 30;
  auto plain = VideoDecoder::open(testing::fixtures().clip_mp4, o);
  o.read_ahead = 2;
  auto ahead = VideoDecoder::open(testing::fixtures().clip_mp4, o);
  ASSERT_TRUE(plain && ahead);
  std::vector<VideoFrame> held;  // every frame kept: none of their buffers may be written again
  std::vector<PictureBytes> copies;
  for (;;) {
    auto a = ahead->next_frame();
    auto p = plain->next_frame();
    ASSERT_TRUE(a && p);
    ASSERT_EQ(a->has_value(), p->has_value());
    if (!*a) break;
    EXPECT_EQ((*a)->time_ms, (*p)->time_ms);
    EXPECT_TRUE(*(*a)->data == *(*p)->data) << (*a)->time_ms;
    // A deep copy taken at once, to compare with later: if the decoder wrote again into a buffer
    // that a held frame still uses, that frame would no longer match its copy.
    copies.push_back(*(*a)->data);
    held.push_back(std::move(**a));
  }
  // One second at 30 fps, far more frames than the two read ahead, so any reuse of buffers would
  // have had time to show.
  ASSERT_EQ(held.size(), 30u);
  for (std::size_t i = 0; i < held.size(); ++i) EXPECT_TRUE(*held[i].data == copies[i]) << i;
  EXPECT_EQ(ahead->frames_read(), 30u);

  // Dropped while its thread waits for room: it stops, and its ffmpeg with it.
  auto dropped = VideoDecoder::open(testing::fixtures().clip_mp4, o);
  // One frame of 30 is taken, so most are still unread when the decoder is destroyed at the end of
  // the test. A destructor that joined the thread without waking it would hang here.
  ASSERT_TRUE(dropped && dropped->next_frame());
}

// Messages name the file, so a caller can show them as they are. A missing file is reported as a
// failure of the tool, not as an I/O error.
TEST(VideoDecoder, RefusesFilesWithoutVideo) {
  const auto& f = testing::fixtures();
  auto d = VideoDecoder::open(f.tone_m4a, DecodeOptions{});
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error().text(), "probe: " + f.tone_m4a.string() + ": no video stream");
  DecodeOptions tiny;
  tiny.max_width = 1;  // would scale to 0 x 0: nothing to decode
  auto empty = VideoDecoder::open(f.clip_mp4, tiny);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().text(), "probe: " + f.clip_mp4.string() + ": video stream has no picture size");
  auto missing = VideoDecoder::open(f.dir / "missing.mp4", DecodeOptions{});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, MediaError::Kind::FfmpegFailed);
}

// Decoders over scripted children, for what ffmpeg does at the end of its output: pictures of
// 2 x 1 (8 bytes a frame), or 4:2:0 planes of 2 x 2 (6 bytes) that the decoder converts.
VideoDecoder scripted(const std::string& script, std::size_t read_ahead, bool planes) {
  vl_platform::Command c{"/bin/sh", {"-c", script}};
  // Both streams must be piped: the frames arrive on stdout, and the text of a failure is taken
  // from stderr.
  c.stdout_mode = vl_platform::Stream::Pipe;
  c.stderr_mode = vl_platform::Stream::Pipe;
  auto child = vl_platform::ChildProcess::spawn(c);
  EXPECT_TRUE(child);
  DecodeOptions o;
  o.fps = 10;
  o.read_ahead = read_ahead;
  // Without colours the bytes are taken as finished pixels, 2 * 1 * 4 = 8 a frame. With them, the
  // 4 + 1 + 1 bytes of the Y, U and V planes become 2 * 2 * 4 = 16 bytes of output.
  if (!planes) return VideoDecoder::over(std::move(*child), o, {2, 1});
  return VideoDecoder::over(std::move(*child), o, {2, 2}, vl::YuvColours{});
}

TEST(VideoDecoderEnd, HowFfmpegStoppingIsReported) {
  struct Case {
    const char* what;
    int frames;        // whole frames written
    int extra_bytes;   // and then part of one
    const char* then;  // what the script does after writing them
    std::optional<std::string> error;  // the text of the failure after the frames, or a clean end
  };
  // The exit code alone does not decide: a partial frame is an error even after exit 0. The
  // child's stderr is kept as written, down to a lone newline, except that a byte which is not
  // UTF-8 becomes the replacement character, EF BF BD.
  const Case cases[] = {
      {"clean end after a whole frame", 1, 0, "exit 0", std::nullopt},
      {"cut inside a frame", 1, 2, "exit 0", "probe: truncated frame from ffmpeg"},
      {"error text", 1, 0, "echo 'Invalid data' >&2; exit 1", "ffmpeg failed (exit code: 1): Invalid data\n"},
      // A failure is a failure even when ffmpeg says nothing useful about it.
      {"newline only", 0, 0, "echo >&2; exit 1", "ffmpeg failed (exit code: 1): \n"},
      {"nothing", 0, 0, "exit 3", "ffmpeg failed (exit code: 3): "},
      {"not UTF-8", 0, 0, "printf 'bad \\377 byte' >&2; exit 1", "ffmpeg failed (exit code: 1): bad \xEF\xBF\xBD byte"},
  };
  // Read on the caller's thread, and ahead on the decoder's own: the same frames and endings.
  for (const bool planes : {false, true})
  for (const std::size_t ahead : {0u, 3u})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (ahead ? ", read ahead" : "") + (planes ? ", planes" : ""));
    // The cut case writes 8 + 2 = 10 bytes, or 6 + 2 = 8 as planes. The extra must stay below a
    // frame's size, or it would count as another whole frame.
    const int bytes = c.frames * (planes ? 6 : 8) + c.extra_bytes;
    VideoDecoder d = scripted("head -c " + std::to_string(bytes) + " /dev/zero; " + c.then, ahead, planes);
    // Whole frames come out before the failure is reported, also when the reading thread has
    // already met it. At 10 fps they are 100 ms apart.
    for (int i = 0; i < c.frames; ++i) {
      auto f = d.next_frame();
      ASSERT_TRUE(f && *f);
      EXPECT_EQ((*f)->time_ms, i * 100.0);
      EXPECT_EQ((*f)->data->size(), planes ? 16u : 8u);
    }
    auto last = d.next_frame();
    if (c.error) {
      ASSERT_FALSE(last);
      EXPECT_EQ(last.error().text(), *c.error);
    } else {
      ASSERT_TRUE(last);
      EXPECT_FALSE(*last);
    }
    if (c.error && last.error().kind == MediaError::Kind::FfmpegFailed) {
      auto after = d.next_frame();  // reported once; then the end
      ASSERT_TRUE(after);
      EXPECT_FALSE(*after);
    }
  }
}

// The average rate wins when it is usable: 30000 / 1001 is about 29.97. "0/0" stands for no rate
// and falls through to the base rate, and if that is no better the result is empty rather than a
// division by zero. A bare "30" without a slash is not taken as a rate.
TEST(FrameRate, FromAverageThenBaseRate) {
  vl_media::StreamInfo s;
  s.avg_frame_rate = "30000/1001";
  EXPECT_NEAR(*s.frame_rate(), 29.97002997, 1e-8);
  s.avg_frame_rate = "0/0";
  s.r_frame_rate = "25/1";
  EXPECT_EQ(s.frame_rate(), 25.0);
  s.r_frame_rate = "0/0";
  EXPECT_EQ(s.frame_rate(), std::nullopt);
  s.r_frame_rate = "30";
  EXPECT_EQ(s.frame_rate(), std::nullopt);
}

}  // namespace
}  // namespace vl_media::reader

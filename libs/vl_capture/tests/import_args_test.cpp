/*
 * Checks the ffmpeg command line that import_video_args builds for a source video; the tests
 * compare arguments and convert nothing. Each case starts from the same probe of an upright H.264
 * file with sound and changes the fields it is about. The codec and rotation decide between
 * copying the stream and encoding it again, and that choice decides whether a bit rate and a scale
 * filter appear.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "vl_capture/import_video.h"
#include "vl_capture/video_encoder.h"

namespace vl_capture {
namespace {

using ffmpeg::VideoProbe;
using import::import_video_args;

// Spaces between arguments and spaces inside one look the same here, so it suits paths without
// spaces.
std::string joined(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) out += (out.empty() ? "" : " ") + a;
  return out;
}

// Gives an empty string when there is no -b:v, as for a copied stream.
std::string bitrate_of(const std::vector<std::string>& args) {
  const auto at = std::find(args.begin(), args.end(), "-b:v");
  return at == args.end() ? "" : *(at + 1);
}

const VideoProbe kHd{.codec = "h264", .duration_ms = 10000, .fps = 30, .width = 1920, .height = 1080, .has_audio = true};

// One command writes two outputs: the playlist with its segments, then the sound in a file of its
// own as mono AAC. Media segments are numbered from 1 because the name ending in 0000 belongs to
// the init file.
TEST(ImportArgs, UprightH264WithSoundIsCopied) {
  EXPECT_EQ(joined(import_video_args("/v/demo.mp4", kHd, 0.85)),
            "-y -nostdin -hide_banner -loglevel error -progress pipe:1 -nostats -i /v/demo.mp4 -map 0:v:0 -c:v copy "
            "-f hls -hls_time 2 -hls_playlist_type vod -hls_segment_type fmp4 -hls_flags independent_segments+temp_file "
            "-hls_list_size 0 -start_number 1 -hls_fmp4_init_filename channel-1-display-0-0000.mp4 "
            "-hls_segment_filename channel-1-display-0-%04d.m4s channel-1-display-0.m3u8 -map 0:a:0 -vn -af "
            "aresample=48000:async=1:first_pts=0,asetpts=PTS-STARTPTS -c:a aac -b:a 160k -ar 48000 -ac 1 "
            "channel-2-microphone-0.m4a");
}

// The codec name is compared with its case, so H264 is encoded again although h264 is copied. A
// rotation also rules out the copy.
TEST(ImportArgs, CopyOnlyForUprightLowerCaseH264OrHevc) {
  const struct {
    const char* codec;
    std::int32_t rotation;
    bool copied;
  } cases[] = {{"h264", 0, true},  {"hevc", 0, true},   {"h264", 90, false}, {"hevc", 270, false},
               {"H264", 0, false}, {"avc1", 0, false},  {"vp9", 0, false},   {"prores", 0, false},
               {"", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + " " + std::to_string(c.rotation));
    VideoProbe probe = kHd;
    probe.codec = c.codec;
    probe.rotation = c.rotation;
    const auto args = import_video_args("/v/a.mp4", probe, 0.85);
    const auto codec = std::find(args.begin(), args.end(), "-c:v");
    ASSERT_NE(codec, args.end());
    EXPECT_EQ(*(codec + 1) == "copy", c.copied);
    // The hvc1 tag belongs to copied HEVC alone; elsewhere it must not appear.
    EXPECT_EQ(std::count(args.begin(), args.end(), "hvc1"), c.copied && probe.codec == "hevc" ? 1 : 0);
    if (!c.copied) {
      // Asking video_encoder() for the name keeps the test true whichever encoder it returns.
      EXPECT_EQ(*(codec + 1), ffmpeg::video_encoder());
    }
  }
}

// The rate grows with the pixel count, so 1080x1920 gets the same as 1920x1080. 640x360 would come
// to about 0.9 Mbit/s and is raised to 1500000; 7680x4320 would come to about 130 Mbit/s and is
// cut to 80000000. Quality scales it too: 0.255 is 0.3 of 0.85 and gives 0.3 of the rate, but 2
// gives no more than 1.5 times.
TEST(ImportArgs, ReencodeBitRateFollowsTheUprightSizeAndQuality) {
  const struct {
    std::uint32_t width, height;
    double quality;
    const char* bitrate;
  } cases[] = {
      {640, 360, 0.85, "1500000"},    {1280, 720, 0.85, "3614583"},   {1920, 1080, 0.85, "8132811"},
      {1080, 1920, 0.85, "8132811"},  {2560, 1440, 0.85, "14458332"}, {3840, 2160, 0.85, "32531247"},
      {7680, 4320, 0.85, "80000000"}, {1920, 1080, 0.255, "2439843"}, {1920, 1080, 2, "12199217"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    VideoProbe probe = kHd;
    // A codec that cannot be copied is needed here, as a copy has no bit rate to compare.
    probe.codec = "vp9";
    probe.width = c.width;
    probe.height = c.height;
    EXPECT_EQ(bitrate_of(import_video_args("/v/a.webm", probe, c.quality)), c.bitrate);
  }
}

// Without sound the second output is left out, so the playlist's name is the last argument.
TEST(ImportArgs, SilentVideoEndsWithThePlaylistAndSourceIsAbsolute) {
  VideoProbe probe = kHd;
  probe.has_audio = false;
  const auto args = import_video_args("clip.mp4", probe, 0.85);
  EXPECT_EQ(args.back(), "channel-1-display-0.m3u8");
  EXPECT_EQ(std::count(args.begin(), args.end(), "0:a:0"), 0);
  const auto input = std::find(args.begin(), args.end(), "-i");
  ASSERT_NE(input, args.end());
  EXPECT_EQ(*(input + 1), (std::filesystem::current_path() / "clip.mp4").string());
}

// H.264 in 4:2:0 takes even sizes only: a re-encode scales an odd side up by one pixel, right
// after the map; a copied stream keeps its size.
TEST(ImportArgs, AReencodeScalesAnOddSizeUpToEven) {
  const struct {
    const char* codec;
    std::uint32_t width, height;
    const char* scale;  // none: no filter
  } cases[] = {{"mjpeg", 321, 241, "scale=322:242"}, {"mjpeg", 320, 241, "scale=320:242"},
               {"mjpeg", 321, 240, "scale=322:240"}, {"mjpeg", 320, 240, nullptr},
               {"h264", 321, 241, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    VideoProbe probe = kHd;
    probe.codec = c.codec;
    probe.width = c.width;
    probe.height = c.height;
    const auto args = import_video_args("/v/a.mov", probe, 0.85);
    const auto filter = std::find(args.begin(), args.end(), "-vf");
    // A null scale stands for both reasons to have no filter: sides that are already even, and a
    // copied stream, odd or not.
    if (!c.scale) {
      EXPECT_EQ(filter, args.end());
      continue;
    }
    ASSERT_NE(filter, args.end());
    EXPECT_EQ(*(filter + 1), c.scale);
    // The value just before -vf is that of the video's -map, which fixes the filter's place in the
    // first output.
    EXPECT_EQ(*(filter - 1), "0:v:0");
  }
}

}  // namespace
}  // namespace vl_capture

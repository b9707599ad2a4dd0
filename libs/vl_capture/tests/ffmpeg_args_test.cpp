/*
 * Pins down the exact argument lists built for ffmpeg and the values parsed from its listings,
 * dshow device output and y4m headers. Expected lists are compared element by element, so the
 * order of options counts as much as their values. The encoder expectations are put together from
 * a shared block of options, a tuning per encoder and the HLS output arguments, which have a test
 * of their own. Parsers are fed literal text, but the listing and location tests also need a real
 * ffmpeg, and the video file test writes into a fresh folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "test_folder.h"
#include "vl_capture/camera_args.h"
#include "vl_capture/capture_process.h"
#include "vl_capture/discover.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_capture/video_encoder.h"

namespace vl_capture {
namespace {

using Args = std::vector<std::string>;

// The bit rate is part of this block, so it only matches calls that pass 8000000. Forced key
// frames fall at 0, 2, 4 seconds and so on, in step with the two-second -hls_time, because a
// segment can only be cut at a key frame. The bitstream filter writes the same bt709,
// limited-range colour description into the H.264 stream itself.
const Args kCommon = {"-profile:v", "high", "-b:v", "8000000", "-g", "120", "-force_key_frames", "expr:gte(t,n_forced*2)", "-pix_fmt", "yuv420p",
                      "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
                      "-color_range", "tv", "-bsf:v",
                      "h264_metadata=video_full_range_flag=0:colour_primaries=1:transfer_characteristics=1:"
                      "matrix_coefficients=1"};

Args concat(std::initializer_list<Args> parts) {
  Args out;
  for (const Args& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(HlsOutput, NamesPlaylistInitAndSegmentsAfterTheStem) {
  // Segment numbers start at 1, which leaves 0000 to the init file: the first segment is
  // channel-1-display-0-0001.m4s.
  EXPECT_EQ(ffmpeg::hls_output_args("channel-1-display-0"),
            (Args{"-f", "hls", "-hls_time", "2", "-hls_playlist_type", "vod", "-hls_segment_type", "fmp4",
                  "-hls_flags", "independent_segments+temp_file", "-hls_list_size", "0", "-start_number", "1",
                  "-hls_fmp4_init_filename", "channel-1-display-0-0000.mp4", "-hls_segment_filename",
                  "channel-1-display-0-%04d.m4s", "channel-1-display-0.m3u8"}));
  // A stem with a space or a slash stays inside one argument, unquoted, so the count does not
  // change.
  const Args spaced = ffmpeg::hls_output_args("a dir/x y");
  EXPECT_EQ(spaced.size(), 19u);
  EXPECT_EQ(spaced.back(), "a dir/x y.m3u8");
}

TEST(VideoEncoderArgs, TuningPerEncoderThenCommonOptionsThenHls) {
  // The number passed last joins the stem, so channel-1-display with 0 gives channel-1-display-0.
  // Names are matched by exact case: LIBX264 and the unlisted hevc_nvenc get no tuning, yet keep
  // all the other options.
  const struct {
    const char* encoder;
    Args tuning;
  } cases[] = {
      {"libx264", {"-preset", "veryfast", "-tune", "zerolatency"}},
      {"h264_qsv", {"-preset", "veryfast"}},
      {"h264_amf", {"-usage", "lowlatency"}},
      {"h264_nvenc", {"-preset", "p4", "-tune", "ll"}},
      {"h264_videotoolbox", {"-allow_sw", "1", "-realtime", "1"}},
      {"LIBX264", {}},
      {"hevc_nvenc", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoder);
    EXPECT_EQ(ffmpeg::video_encoder_args("channel-1-display", 8000000, c.encoder, 0),
              concat({{"-c:v", c.encoder}, c.tuning, kCommon, ffmpeg::hls_output_args("channel-1-display-0")}));
  }
  // A rate of 0 is passed on as it is rather than dropped or replaced; the value is read from the
  // element right after -b:v.
  const Args rate0 = ffmpeg::video_encoder_args("p", 0, "libx264", 12);
  EXPECT_EQ(rate0[std::find(rate0.begin(), rate0.end(), "-b:v") - rate0.begin() + 1], "0");
  EXPECT_EQ(rate0.back(), "p-12.m3u8");
  const Args rate = ffmpeg::video_encoder_args("p", 12500000, "libx264", 12);
  EXPECT_EQ(rate[std::find(rate.begin(), rate.end(), "-b:v") - rate.begin() + 1], "12500000");
  EXPECT_NE(std::find(rate.begin(), rate.end(), "p-12-%04d.m4s"), rate.end());
}

TEST(VideoEncoderChoice, TheVariableOnlyWhenFfmpegListsItExactly) {
  const std::string listing = " V....D libx264              libx264 H.264\n V....D h264_nvenc  NVIDIA\r\n";
  const auto listed = [&](std::string_view name) { return ffmpeg::listing_text_has(listing, name); };
  EXPECT_EQ(ffmpeg::choose_video_encoder(std::string("h264_nvenc"), listed), "h264_nvenc");
  // A name in the wrong case or absent from the listing gives no choice at all, not some other
  // listed encoder.
  EXPECT_EQ(ffmpeg::choose_video_encoder(std::string("H264_NVENC"), listed), std::nullopt);
  EXPECT_EQ(ffmpeg::choose_video_encoder(std::string("h264_qsv"), listed), std::nullopt);
  EXPECT_EQ(ffmpeg::choose_video_encoder(std::nullopt, listed), std::nullopt);
}

TEST(FfmpegListing, TheSecondWordIsTheName) {
  const std::string listing = "Encoders:\n V....D libx264 libx264 H.264 / AVC\n";
  EXPECT_TRUE(ffmpeg::listing_text_has(listing, "libx264"));
  // The flags are the first word and H.264 the fourth, so neither counts as a name.
  EXPECT_FALSE(ffmpeg::listing_text_has(listing, "V....D"));
  EXPECT_FALSE(ffmpeg::listing_text_has(listing, "H.264"));
  EXPECT_FALSE(ffmpeg::listing_text_has(listing, "LIBX264"));
  // lavfi is the second word only if U+3000, U+00A0 and U+2003 all separate words.
  EXPECT_TRUE(ffmpeg::listing_text_has("\u3000A\u00a0lavfi\u2003x", "lavfi"));  // Unicode white space
  // The real ffmpeg, once per process per flag.
  EXPECT_TRUE(ffmpeg::listing_has(ffmpeg::ENCODERS_LISTING, "-encoders", "libx264"));
  EXPECT_TRUE(ffmpeg::listing_has(ffmpeg::FILTERS_LISTING, "-filters", "scale"));
  // dshow exists only on Windows, so this expects an ffmpeg built for another platform.
  EXPECT_FALSE(ffmpeg::listing_has(ffmpeg::DEVICES_LISTING, "-devices", "dshow"));
}

TEST(FfmpegLocation, BaseCommandStartsEveryRun) {
  auto command = ffmpeg::ffmpeg_command();
  ASSERT_TRUE(command);
  EXPECT_EQ(command->args, (Args{"-hide_banner", "-loglevel", "warning"}));
  EXPECT_EQ(ffmpeg::ffmpeg_path()->string(), command->program);
}

TEST(IsVideoFile, ExistingFilesWithAVideoExtension) {
  const auto dir = testing::fresh_folder();
  // To std::filesystem a bare .mp4 is a stem without an extension, and clip.mov.part has the
  // extension .part.
  for (const char* name : {"Demo.MP4", "a.b.m4v", ".mp4", "clip.mov.part", "plain"}) std::ofstream(dir / name) << "x";
  // Has the right extension but is a directory, so it must be refused.
  std::filesystem::create_directory(dir / "x.mp4");
  EXPECT_TRUE(import::is_video_file(dir / "Demo.MP4"));
  EXPECT_TRUE(import::is_video_file(dir / "a.b.m4v"));
  for (const char* name : {".mp4", "clip.mov.part", "plain", "x.mp4", "missing.mov"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(import::is_video_file(dir / name));
  }
}

TEST(CameraArgs, AttemptsAskForLessEachTime) {
  const auto attempts = camera::dshow_input_attempts("video=Integrated Camera");
  ASSERT_EQ(attempts.size(), 3u);
  // The frame rate is given up first, then the size, until the device is free to pick both.
  EXPECT_EQ(attempts[0], (Args{"-f", "dshow", "-rtbufsize", "64M", "-framerate", "30", "-video_size", "1280x720",
                               "-i", "video=Integrated Camera"}));
  EXPECT_EQ(attempts[1],
            (Args{"-f", "dshow", "-rtbufsize", "64M", "-video_size", "1280x720", "-i", "video=Integrated Camera"}));
  EXPECT_EQ(attempts[2], (Args{"-f", "dshow", "-rtbufsize", "64M", "-i", "video=Integrated Camera"}));
  // The width is capped at 1280 and rounded down to even, so 1920 becomes 1280 and 641 becomes
  // 640; -2 keeps the aspect ratio with an even height, as yuv420p needs.
  EXPECT_EQ(camera::y4m_output_args(), (Args{"-an", "-vf", "scale=w='trunc(min(1280,iw)/2)*2':h=-2", "-r", "30",
                                             "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe", "pipe:1"}));
}

TEST(CameraArgs, Y4mHeader) {
  using camera::FrameSize;
  // A missing colour tag is accepted, and so is one that begins with 420, but C42 is not. When a
  // tag repeats, the last one wins: W640 followed by W320 gives 320.
  const std::pair<const char*, std::optional<FrameSize>> cases[] = {
      {"YUV4MPEG2 W1280 H720 F30:1 Ip A1:1 C420jpeg XYSCSS=420JPEG\n", FrameSize{1280, 720}},
      {"YUV4MPEG2 W+640 H480", FrameSize{640, 480}},
      {"YUV4MPEG2 W640 H480 C420", FrameSize{640, 480}},
      {"YUV4MPEG2  W640\tH480 W320\r\n", FrameSize{320, 480}},
      {"YUV4MPEG2 W1280 H720 C444", std::nullopt},
      {"YUV4MPEG2 W1280 H720 C42", std::nullopt},
      {"YUV4MPEG2 W1280", std::nullopt},
      {"YUV4MPEG2 W0 H720", std::nullopt},
      {"YUV4MPEG2 W-640 H480", std::nullopt},
      {"YUV4MPEG2 W99999999999 H480", std::nullopt},
      {"YUV4MPEG W640 H480", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [line, size] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(camera::parse_y4m_header(line), size);
  }
}


TEST(DshowListing, VideoDeviceNamesOnceInOrder) {
  // Only a prefixed line with a closed, non-empty quoted name followed by (video) counts; trailing
  // blanks and a carriage return are tolerated, and a repeated name keeps its first place.
  const std::string listing =
      "[dshow @ 0000] \"Integrated Camera\" (video)\r\n"
      "[dshow @ 0000]   Alternative name \"@device_pnp_\\\\?\\usb\"\r\n"
      "[dshow @ 0000] \"Microphone (USB)\" (audio)\n"
      "[dshow @ 0000] \"OBS Virtual\" (video)   \n"
      "[dshow @ 0000] \"Integrated Camera\" (video)\n"
      "[dshow @ 0000] \"\" (video)\n"
      "[dshow @ 0000] \"Unclosed (video)\n"
      "no prefix \"X\" (video)\n";
  EXPECT_EQ(discover::parse_dshow_video_devices(listing), (Args{"Integrated Camera", "OBS Virtual"}));
  const auto cams = discover::cameras_from({{"/dev/video0", "A"}, {"/dev/video2", "B"}});
  ASSERT_EQ(cams.size(), 2u);
  EXPECT_TRUE(cams[0].is_default);
  EXPECT_FALSE(cams[1].is_default);
}

TEST(Microphones, EveryDeviceNamedLikeTheDefaultIsMarked) {
  // The default is found by comparing names, and the name also fills the first field of each
  // device.
  const auto mics = discover::microphones_from({"Headset", "Microphone (USB)"}, std::string("Microphone (USB)"));
  EXPECT_EQ(mics, (std::vector<AudioDevice>{{"Headset", "Headset", false},
                                            {"Microphone (USB)", "Microphone (USB)", true}}));
  EXPECT_FALSE(discover::microphones_from({"A"}, std::nullopt)[0].is_default);
}

}  // namespace
}  // namespace vl_capture

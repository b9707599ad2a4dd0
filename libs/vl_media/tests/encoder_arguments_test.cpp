/*
 * Checks the ffmpeg command line built for an export as a list of strings, in which order counts:
 * ffmpeg applies options to the input or output that follows them. Tests of whole commands start
 * from one set of 1080p H.264 options, alter the fields in question and build the list again. They
 * then compare the full list, a slice found by a known argument, or the values after one flag. The
 * last tests take the audio chain and the tempo filters alone, as those strings end up inside the
 * filter graph.
 */
#include "vl_media/writer/encoder_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vl_media::writer {
namespace {

using Args = std::vector<std::string>;

// No audio, chapters or palette are set, so a test adds just what it needs. Quality 0.75 falls in
// level 1 (0.6 up to 0.9), which gives H.264 a CRF of 24, and 10000 ms becomes "-t 10.000".
WriterOptions h264_1080p() {
  WriterOptions o;
  o.width = 1920;
  o.height = 1080;
  o.fps = 30;
  o.quality = 0.75;
  o.duration_ms = 10000;
  o.codec = VideoCodec::H264;
  return o;
}

AudioInput input(std::string path) {
  AudioInput in;
  in.path = std::move(path);
  return in;
}

// The values that follow `flag` in `args`, in order.
std::vector<std::string> values_of(const Args& args, const std::string& flag) {
  std::vector<std::string> out;
  // Testing i + 1 keeps args[i + 1] in range and also ends at once on an empty list, where size()
  // - 1 would wrap around. A flag in last place has no value and is passed over.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == flag) out.push_back(args[i + 1]);
  }
  return out;
}

bool contains(const Args& args, const std::string& s) { return std::find(args.begin(), args.end(), s) != args.end(); }

// Where the inputs after the frames' own begin.
Args::const_iterator after_frames(const Args& args) { return std::find(args.begin(), args.end(), "pipe:0") + 1; }

// The frames on the pipe are ffmpeg's input 0, so the microphone is input 1 and its chain reads
// [1:a]. A single input still goes through amix, so the output map is [aout] however many inputs
// there are.
TEST(EncoderArguments, H264WithOneMicrophoneInput) {
  WriterOptions o = h264_1080p();
  o.audio = {input("/rec/mic.m4a")};
  EXPECT_EQ(encoder_arguments(o, "/out/video.mp4", std::nullopt, {}),
            (Args{"-y", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_range", "tv",
                  "-video_size", "1920x1080", "-framerate", "30", "-i", "pipe:0", "-i", "/rec/mic.m4a", "-filter_complex",
                  "[1:a]aresample=48000,aformat=channel_layouts=stereo,volume=1.0000,adelay=0|0[a0];[a0]amix=inputs=1:"
                  "normalize=0:dropout_transition=0[aout]",
                  "-map", "0:v", "-map", "[aout]", "-c:a", "aac", "-b:a", "192k", "-c:v", "libx264", "-preset",
                  "medium", "-profile:v", "high", "-crf", "24", "-pix_fmt", "yuv420p", "-movflags", "+faststart",
                  "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-t", "10.000",
                  "/out/video.mp4"}));
}

// H.264 frames of RGBA and even size go as planes the writer converted, tagged so ffmpeg
// takes them as they are; any other export gives ffmpeg the frames' own bytes.
TEST(EncoderArguments, OnlyEvenRgbaH264FramesGoAsPlanes) {
  const struct {
    VideoCodec codec;
    bool bgra;
    std::uint32_t width;
    Args input;  // what follows the raw input's "-pix_fmt", up to "-video_size"
  } cases[] = {
      {VideoCodec::H264, false, 1920, {"yuv420p", "-colorspace", "bt709", "-color_range", "tv"}},
      {VideoCodec::H264, true, 1920, {"bgra"}},
      {VideoCodec::H264, false, 1921, {"rgba"}},
      {VideoCodec::Hevc, false, 1920, {"rgba"}},
      {VideoCodec::WebM, false, 1920, {"rgba"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.codec) << " " << c.bgra << " " << c.width);
    WriterOptions o = h264_1080p();
    o.codec = c.codec;
    o.bgra = c.bgra;
    o.width = c.width;
    // The row that goes as planes has colour tags after its pixel format, so a size above 1
    // doubles as the expected answer.
    EXPECT_EQ(feeds_yuv420p(o), c.input.size() > 1);
    const Args args = encoder_arguments(o, "out", std::nullopt, {});
    // Skips the four leading arguments, "-y", "-f", "rawvideo" and "-pix_fmt", to land on the raw
    // input's pixel format.
    const auto from = args.begin() + 4, to = std::find(args.begin(), args.end(), "-video_size");
    EXPECT_EQ(Args(from, to), c.input);
    // H.264 frames sent as RGB still need ffmpeg to convert them to limited-range BT.709, hence
    // the filter in the BGRA and odd-width rows. Planes are converted already, and the other
    // codecs do not get this filter.
    EXPECT_EQ(contains(args, "scale=out_color_matrix=bt709:out_range=tv"), c.codec == VideoCodec::H264 && c.input.size() == 1);
  }
}

TEST(EncoderArguments, HardwareBitRates) {
  HardwareEncoders hw;
  hw.h264 = true;
  WriterOptions o = h264_1080p();
  // 1920 x 1080 x 30 is 62,208,000 pixels a second. The 18662k expected here is 0.3 bits for each,
  // the 3110k at quality 0.75 is 0.05, and the maximum rate is twice the target.
  o.quality = 0.95;
  Args args = encoder_arguments(o, "o.mp4", std::nullopt, hw);
  EXPECT_EQ(values_of(args, "-c:v"), Args{"h264_videotoolbox"});
  EXPECT_EQ(values_of(args, "-b:v"), Args{"18662k"});
  EXPECT_EQ(values_of(args, "-maxrate"), Args{"37324k"});
  EXPECT_EQ(values_of(args, "-allow_sw"), Args{"1"});
  o.quality = 0.75;
  args = encoder_arguments(o, "o.mp4", std::nullopt, hw);
  EXPECT_EQ(values_of(args, "-b:v"), Args{"3110k"});
  EXPECT_EQ(values_of(args, "-maxrate"), Args{"6220k"});
  o.width = 1280;
  o.height = 720;
  o.quality = 0.45;
  args = encoder_arguments(o, "o.mp4", std::nullopt, hw);
  EXPECT_EQ(values_of(args, "-b:v"), Args{"500k"});  // 483 raised to the floor

  // Clears the H.264 flag so that HEVC alone is on offer. The 720p size and quality 0.45 carry
  // over from above.
  hw = {};
  hw.hevc = true;
  o.codec = VideoCodec::Hevc;
  args = encoder_arguments(o, "o.mp4", std::nullopt, hw);
  EXPECT_EQ(values_of(args, "-c:v"), Args{"hevc_videotoolbox"});
  EXPECT_EQ(values_of(args, "-b:v"), Args{"500k"});
  EXPECT_FALSE(contains(args, "-maxrate"));
  EXPECT_FALSE(contains(args, "-colorspace"));
}

// Level 0 is the best and each threshold belongs to the better level: 0.9 is level 0 and 0.8999 is
// level 1. NaN compares false with every number and must land in the lowest level, which for
// software H.264 means CRF 42.
TEST(QualityLevel, Boundaries) {
  EXPECT_EQ(quality_level(0.9), 0);
  EXPECT_EQ(quality_level(0.8999), 1);
  EXPECT_EQ(quality_level(0.6), 1);
  EXPECT_EQ(quality_level(0.35), 2);
  EXPECT_EQ(quality_level(0.3499), 3);
  EXPECT_EQ(quality_level(std::nan("")), 3);
  WriterOptions o = h264_1080p();
  o.quality = std::nan("");
  EXPECT_EQ(values_of(encoder_arguments(o, "o.mp4", std::nullopt, {}), "-crf"), Args{"42"});
}

TEST(EncoderArguments, SoftwareCodecs) {
  struct Case {
    VideoCodec codec;
    double quality;
    Args expected;  // the codec arguments, from "-c:v" up to the output or "-t"
  };
  // HEVC takes its CRF from the quality level, while the WebM rows fit 40 - 20 x quality: 0.2
  // gives 36, 0.75 gives 25, and 5 would give -60 but is held at 0. In the GIF row the four
  // backslashes are two in the string, as ffmpeg unescapes a filter graph and then the filter's
  // own options.
  const Case cases[] = {
      {VideoCodec::Hevc, 0.95,
       {"-c:v", "libx265", "-tag:v", "hvc1", "-crf", "21", "-pix_fmt", "yuv420p", "-movflags", "+faststart"}},
      {VideoCodec::Hevc, 0.2,
       {"-c:v", "libx265", "-tag:v", "hvc1", "-crf", "30", "-pix_fmt", "yuv420p", "-movflags", "+faststart"}},
      {VideoCodec::WebM, 0.2,
       {"-c:v", "libvpx-vp9", "-b:v", "0", "-row-mt", "1", "-pix_fmt", "yuv420p", "-crf", "36"}},
      {VideoCodec::WebM, 5, {"-c:v", "libvpx-vp9", "-b:v", "0", "-row-mt", "1", "-pix_fmt", "yuv420p", "-crf", "0"}},
      {VideoCodec::WebM, 0.75, {"-c:v", "libvpx-vp9", "-b:v", "0", "-row-mt", "1", "-pix_fmt", "yuv420p", "-crf", "25"}},
      {VideoCodec::ProRes, 0.75, {"-c:v", "prores_ks", "-profile:v", "4444", "-pix_fmt", "yuva444p10le"}},
      {VideoCodec::Gif, 0.75,
       {"-vf",
        "movie=filename=file\\\\:/p/pal.png:format_name=png_pipe[p];[in][p]paletteuse=dither=bayer:bayer_scale=5",
        "-loop", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.codec));
    WriterOptions o = h264_1080p();
    o.codec = c.codec;
    o.quality = c.quality;
    // Without a duration no "-t" follows the codec arguments, so the tail compared below ends with
    // them.
    o.duration_ms.reset();
    o.gif_palette = "/p/pal.png";  // taken by a GIF alone
    const Args args = encoder_arguments(o, "out", std::nullopt, {});
    const Args tail(after_frames(args), args.end() - 1);  // after the raw video input, before the output
    EXPECT_EQ(tail, c.expected);
  }
  HardwareEncoders hw;
  hw.prores = true;
  WriterOptions o = h264_1080p();
  o.codec = VideoCodec::ProRes;
  // The first value describes the raw frames coming in, the second what the hardware encoder is
  // given.
  EXPECT_EQ(values_of(encoder_arguments(o, "o.mov", std::nullopt, hw), "-pix_fmt"), (Args{"rgba", "bgra"}));
}

TEST(EncoderArguments, ChaptersMapping) {
  WriterOptions o = h264_1080p();
  o.chapters = {{0, "a"}, {1000, "b"}, {2000, "c"}};
  ASSERT_TRUE(needs_chapters_file(o));
  Args args = encoder_arguments(o, "o.mp4", "/tmp/ch.txt", {});
  EXPECT_EQ(Args(after_frames(args), after_frames(args) + 4), (Args{"-f", "ffmetadata", "-i", "/tmp/ch.txt"}));
  // With no audio the chapters file is input 1, right after the frames.
  EXPECT_EQ(Args(args.end() - 7, args.end()), (Args{"-map", "0:v", "-map_chapters", "1", "-t", "10.000", "o.mp4"}));
  EXPECT_FALSE(contains(args, "-filter_complex"));

  o.audio = {input("a.m4a"), input("b.m4a")};
  args = encoder_arguments(o, "o.mp4", "/tmp/ch.txt", {});
  EXPECT_EQ(values_of(args, "-i"), (Args{"pipe:0", "a.m4a", "b.m4a", "/tmp/ch.txt"}));
  const std::string graph = values_of(args, "-filter_complex").at(0);
  EXPECT_TRUE(graph.ends_with("[a0][a1]amix=inputs=2:normalize=0:dropout_transition=0[aout]")) << graph;
  // The search compares whole arguments, so it passes over the filter graph, which merely ends in
  // "[aout]", and finds the one after "-map". Two audio inputs take indexes 1 and 2, which moves
  // the chapters to 3.
  const auto map = std::find(args.begin(), args.end(), "[aout]");
  EXPECT_EQ(Args(map - 1, map + 3), (Args{"-map", "[aout]", "-map_chapters", "3"}));

  // The chapter list is still filled here; the codec alone turns the file off.
  o.codec = VideoCodec::Gif;
  EXPECT_FALSE(needs_chapters_file(o));
  o.codec = VideoCodec::WebM;
  args = encoder_arguments(o, "o.webm", "/tmp/ch.txt", {});
  EXPECT_EQ(values_of(args, "-c:a"), Args{"libopus"});
  EXPECT_EQ(values_of(args, "-b:a"), Args{"160k"});

  // With the frames as sole input there is nothing to choose between, so no stream is mapped by
  // hand.
  o.audio.clear();
  o.chapters.clear();
  EXPECT_FALSE(needs_chapters_file(o));
  args = encoder_arguments(o, "o.webm", std::nullopt, {});
  EXPECT_FALSE(contains(args, "-map"));
  EXPECT_FALSE(contains(args, "-c:a"));
}

TEST(EncoderArguments, AudioInputOptions) {
  WriterOptions o = h264_1080p();
  AudioInput music = input("music.mp3");
  music.looped = true;
  music.start_ms = 2000;
  music.end_ms = 9000;
  o.audio = {music};
  const Args args = encoder_arguments(o, "o.mp4", std::nullopt, {});
  // These options must stand before their own "-i", or ffmpeg would apply them to a later input or
  // the output. Times turn from milliseconds into seconds with three decimals.
  EXPECT_EQ(Args(after_frames(args), after_frames(args) + 8),
            (Args{"-stream_loop", "-1", "-ss", "2.000", "-to", "9.000", "-i", "music.mp3"}));
}

// The index counts audio inputs from 0 while ffmpeg's count includes the frames, so index 2 reads
// [3:a] and writes [a2]. The delay appears twice, once per stereo channel, in whole milliseconds:
// 1234.5 becomes 1235. The input's own filter comes before resampling, and the tempo before volume
// and delay.
TEST(AudioInputChain, FilterTempoVolumeAndDelay) {
  AudioInput in = input("x");
  in.volume = 0.8;
  in.delay_ms = 1500;
  EXPECT_EQ(audio_input_chain(in, 0, 48000),
            "[1:a]aresample=48000,aformat=channel_layouts=stereo,volume=0.8000,adelay=1500|1500[a0];");
  in.filter = "highpass=f=80";
  in.delay_ms = 1234.5;
  in.tempo = 0.8;
  EXPECT_EQ(audio_input_chain(in, 2, 44100),
            "[3:a]highpass=f=80,aresample=44100,aformat=channel_layouts=stereo,atempo=0.8000,volume=0.8000,"
            "adelay=1235|1235[a2];");
  in = input("x");
  // A negative or NaN delay becomes 0, so neither reaches the filter string.
  for (double delay : {-5.0, std::nan("")}) {
    in.delay_ms = delay;
    EXPECT_TRUE(audio_input_chain(in, 0, 48000).ends_with("adelay=0|0[a0];"));
  }
}

TEST(TempoFilters, SplitsSlowFactorsOnly) {
  EXPECT_EQ(tempo_filters(1), "");
  EXPECT_EQ(tempo_filters(1.0000005), "");
  EXPECT_EQ(tempo_filters(0.8), "atempo=0.8000,");
  EXPECT_EQ(tempo_filters(0.3), "atempo=0.5,atempo=0.6000,");
  EXPECT_EQ(tempo_filters(0.2), "atempo=0.5,atempo=0.5,atempo=0.8000,");
  EXPECT_EQ(tempo_filters(2.5), "atempo=2.5000,");
  // Six halvings make 0.015625, and times 0.64 that is 0.01, so 0 and NaN are both treated as a
  // factor of one hundredth.
  const std::string six = "atempo=0.5,atempo=0.5,atempo=0.5,atempo=0.5,atempo=0.5,atempo=0.5,atempo=0.6400,";
  EXPECT_EQ(tempo_filters(0), six);
  EXPECT_EQ(tempo_filters(std::nan("")), six);
}

}  // namespace
}  // namespace vl_media::writer

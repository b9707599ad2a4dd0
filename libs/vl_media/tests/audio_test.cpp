/*
 * Checks the audio path from ffmpeg's argument list, through raw bytes turned into samples, to
 * bucketed peaks and the filter strings that voice presets produce. The argument, byte, peak and
 * filter-string tests compare plain values. The read_audio tests decode fixtures or WAV files made
 * on the spot, so they need a working ffmpeg. Filter strings meet read_audio in the last test,
 * which runs the chains on a real file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "fixtures.h"
#include "vl_media/audio/peaks.h"
#include "vl_media/audio/read_audio.h"
#include "vl_media/audio/voice_cleanup_filter.h"
#include "vl_platform/child_process.h"

namespace vl_media::audio {
namespace {

using Args = std::vector<std::string>;

// Samples are interleaved, so a frame is `channels` neighbouring values. The 48000 rate is only a
// filler: the expected peaks depend on frame counts alone.
AudioBuffer buffer_of(std::vector<float> samples, std::uint16_t channels) {
  return AudioBuffer{std::make_shared<const std::vector<float>>(std::move(samples)), 48000, channels};
}

TEST(AudioDecodeArguments, GoldenLines) {
  EXPECT_EQ(decode_arguments("/rec/talk.m4a", 48000, 2, std::nullopt),
            (Args{"-i", "/rec/talk.m4a", "-vn", "-sn", "-dn", "-f", "f32le", "-acodec", "pcm_f32le", "-ar", "48000",
                  "-ac", "2", "-"}));
  // A playlist input gains "-allowed_extensions ALL", which must stand before -i because ffmpeg
  // applies input options to the input that follows. The filter goes after the input, as an output
  // option.
  EXPECT_EQ(decode_arguments("voice.m3u8", 16000, 1, "volume=2"),
            (Args{"-allowed_extensions", "ALL", "-i", "voice.m3u8", "-vn", "-sn", "-dn", "-af", "volume=2", "-f",
                  "f32le", "-acodec", "pcm_f32le", "-ar", "16000", "-ac", "1", "-"}));
}

TEST(SamplesFromBytes, DropsATrailingPartialSample) {
  const float values[] = {0.5f, -1.25f};
  // Two 4-byte floats make 8 bytes and "xy" makes 10, so 10 / 4 leaves two whole samples and a
  // remainder of 2 to drop.
  std::string bytes(reinterpret_cast<const char*>(values), 8);
  bytes += "xy";
  EXPECT_EQ(samples_from_bytes(bytes), (std::vector<float>{0.5f, -1.25f}));
  EXPECT_TRUE(samples_from_bytes("abc").empty());
}

TEST(ReadAudio, OneSecondSineGives48000StereoFrames) {
  auto buf = read_audio(testing::fixtures().tone_wav, 48000, 2, std::nullopt);
  ASSERT_TRUE(buf) << buf.error().text();
  EXPECT_EQ(buf->sample_rate, 48000u);
  EXPECT_EQ(buf->channels, 2);
  EXPECT_EQ(buf->frame_count(), 48000u);
  const std::vector<float>& s = *buf->samples;
  EXPECT_EQ(s[2 * 1000], s[2 * 1000 + 1]);  // mono source: both channels alike
  // 440 Hz: the sign changes about 880 times a second.
  int crossings = 0;
  // Stepping by 2 stays on the first channel of the interleaved pairs. Zero counts as positive, so
  // a sample exactly on the axis makes one crossing, not two.
  for (std::size_t i = 2; i < s.size(); i += 2) crossings += (s[i - 2] < 0) != (s[i] < 0);
  EXPECT_NEAR(crossings, 880, 4);
  // Ten buckets over one second are 0.1 s each, so a silent gap that long anywhere would fail
  // here.
  const auto p = peaks(*buf, 10);
  for (float v : p) EXPECT_GT(v, 0.05f);
}

TEST(ReadAudio, FilterChainIsApplied) {
  auto plain = read_audio(testing::fixtures().tone_m4a, 16000, 1, std::nullopt);
  auto quiet = read_audio(testing::fixtures().tone_m4a, 16000, 1, "volume=0.5");
  ASSERT_TRUE(plain && quiet);
  // One bucket spans the whole file, so this compares overall peaks. The 0.01 is an absolute
  // margin, not a share of the peak.
  EXPECT_NEAR(peaks(*quiet, 1)[0], peaks(*plain, 1)[0] * 0.5f, 0.01f);
}

// WAV files at the requested rate and channels are read without ffmpeg; whichever way a file
// goes, the samples are the ones ffmpeg gives (the "anull" filter forces ffmpeg, changing nothing).
TEST(ReadAudio, WavFilesGiveFfmpegsSamples) {
  // `rate` and `channels` are what read_audio is asked for. They can differ from what `make`
  // writes, as in the 24000 to 16000 case, which has to resample.
  struct Case {
    const char* name;
    std::vector<std::string> make;  // ffmpeg output options
    std::uint32_t rate;
    std::uint16_t channels;
  };
  const std::vector<Case> cases = {
      {"s16-16k-mono.wav", {"-ar", "16000", "-ac", "1", "-c:a", "pcm_s16le"}, 16000, 1},
      {"s16-48k-stereo.wav", {"-ar", "48000", "-ac", "2", "-c:a", "pcm_s16le"}, 48000, 2},
      {"f32-48k-mono.wav", {"-ar", "48000", "-ac", "1", "-c:a", "pcm_f32le"}, 48000, 1},
      {"s16-24k-to-16k.wav", {"-ar", "24000", "-ac", "1", "-c:a", "pcm_s16le"}, 16000, 1},
      {"s24-16k-mono.wav", {"-ar", "16000", "-ac", "1", "-c:a", "pcm_s24le"}, 16000, 1},
      {"u8-16k-mono.wav", {"-ar", "16000", "-ac", "1", "-c:a", "pcm_u8"}, 16000, 1},
  };
  const auto dir = testing::scratch_dir("wav-samples");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = dir / c.name;
    std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                     "sine=frequency=330:duration=0.5:sample_rate=44100", "-af", "volume=0.8"};
    args.insert(args.end(), c.make.begin(), c.make.end());
    args.push_back(file.string());
    testing::run_tool("ffmpeg", args);
    auto direct = read_audio(file, c.rate, c.channels, std::nullopt);
    auto through_ffmpeg = read_audio(file, c.rate, c.channels, "anull");
    ASSERT_TRUE(direct && through_ffmpeg);
    // Half a second of sound: 8000 frames at 16000, 24000 at 48000, whatever the channel count.
    EXPECT_EQ(direct->frame_count(), c.rate / 2);
    // Exact float equality, with no tolerance: a different scale or rounding in either route
    // fails.
    EXPECT_EQ(*direct->samples, *through_ffmpeg->samples);
  }
  // A data chunk longer than the file: left to ffmpeg, which reads what is there.
  const auto whole = dir / "s16-16k-mono.wav";
  std::ifstream in(whole, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The header still declares the old length. At two bytes a sample, 1001 bytes take off 500
  // samples and half of another, so the data also ends inside a sample.
  bytes.resize(bytes.size() - 1001);
  const auto cut = dir / "cut.wav";
  // The temporary stream closes at the end of this statement, so the bytes are on file before
  // read_audio opens it.
  std::ofstream(cut, std::ios::binary) << bytes;
  auto direct = read_audio(cut, 16000, 1, std::nullopt);
  auto through_ffmpeg = read_audio(cut, 16000, 1, "anull");
  ASSERT_TRUE(direct && through_ffmpeg);
  EXPECT_EQ(*direct->samples, *through_ffmpeg->samples);
}

TEST(ReadAudio, FailureCarriesFfmpegsErrorOutput) {
  auto r = read_audio(testing::fixtures().dir / "missing.wav", 48000, 2, std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, MediaError::Kind::FfmpegFailed);
  EXPECT_EQ(r.error().status, "exit code: 1");
  EXPECT_NE(r.error().stderr_text.find("missing.wav"), std::string::npos) << r.error().stderr_text;
}

TEST(Peaks, BucketTable) {
  // 10 stereo frames, frame i holding +-(i + 1) / 10 in one channel: S = 2.5, buckets are
  // frames 0-1, 2-4, 5-6, 7-9, so the peaks are frames 1, 4, 6 and 9.
  std::vector<float> s;
  for (int i = 0; i < 10; ++i) {
    const float v = static_cast<float>(i + 1) / 10;
    // Odd frames are negative in the first channel and even frames positive in the second. A peak
    // that missed a channel or the sign would come out low: frame 9 holds -1.0, and without the
    // sign dropped its bucket would give 0.8 from frame 7's neighbour, frame 8 at 0.9 aside.
    s.push_back(i % 2 ? -v : 0.0f);
    s.push_back(i % 2 ? 0.0f : v);
  }
  const auto p = peaks(buffer_of(s, 2), 4);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_FLOAT_EQ(p[0], 0.2f);
  EXPECT_FLOAT_EQ(p[1], 0.5f);
  EXPECT_FLOAT_EQ(p[2], 0.7f);
  EXPECT_FLOAT_EQ(p[3], 1.0f);
}

TEST(Peaks, MoreBucketsThanFramesAndEmptyBuffers) {
  std::vector<float> s(100, 0.25f);
  // With fewer frames than buckets, each frame fills one bucket from the front and the rest stay
  // zero: 100 frames fill buckets 0 to 99.
  auto p = peaks(buffer_of(s, 1), 6000);
  ASSERT_EQ(p.size(), 6000u);
  EXPECT_EQ(p[99], 0.25f);
  EXPECT_EQ(p[100], 0.0f);
  EXPECT_EQ(p[5999], 0.0f);

  EXPECT_EQ(peaks(buffer_of({}, 2), 2000), std::vector<float>(2000, 0.0f));
  EXPECT_EQ(peaks(AudioBuffer{}, 3), std::vector<float>(3, 0.0f));
  EXPECT_TRUE(peaks(buffer_of(s, 1), 0).empty());
  // A trailing part of a frame is ignored; a zero channel count counts as one.
  EXPECT_EQ(peaks(buffer_of({0.1f, 0.1f, 0.9f}, 2), 1), std::vector<float>{0.1f});
  EXPECT_EQ(peaks(buffer_of({0.1f, 0.9f}, 0), 2), (std::vector<float>{0.1f, 0.9f}));
}

TEST(Peaks, MagnitudeWinsAndNanIsPassedOver) {
  // The NaN shares the first bucket with 0.5 and must not replace it. In the second bucket 1.5
  // beats the magnitude 0.8 and is not clipped to 1.
  const auto p = peaks(buffer_of({0.5f, std::nanf(""), -0.8f, 0.2f, 1.5f}, 1), 2);
  EXPECT_FLOAT_EQ(p[0], 0.5f);  // frames 0-1 (S = 2.5: 0..2)
  EXPECT_FLOAT_EQ(p[1], 1.5f);  // unscaled
}

TEST(VoiceCleanupFilter, PresetsAndBoost) {
  const std::string podcast =
      "highpass=f=80,afftdn=nr=18:nf=-30:tn=1,equalizer=f=3500:t=q:w=1.2:g=3,acompressor=threshold=-20dB:ratio=3.5:"
      "attack=5:release=150:makeup=6,alimiter=limit=0.89";
  const std::string boost_tail =
      "dB,acompressor=threshold=-10dB:ratio=4:knee=6:attack=5:release=150,alimiter=limit=0.89:attack=5:release=100:"
      "level=disabled";
  // Pins the literal above, which is split over two lines, before it serves as the expected value.
  EXPECT_EQ(podcast.size(), 157u);
  EXPECT_EQ(voice_cleanup_filter("podcast", 0), podcast);
  EXPECT_EQ(voice_cleanup_filter("noise-reduction", 6),
            "highpass=f=80,afftdn=nr=18:nf=-30:tn=1,volume=6.0" + boost_tail);
  EXPECT_EQ(voice_cleanup_filter("voice", 3), "volume=3.0" + boost_tail);
  // 0.01 prints as 0.0 with one decimal, yet it is above zero, so the boost chain is still
  // written.
  EXPECT_EQ(voice_cleanup_filter("voice", 0.01), "volume=0.0" + boost_tail);
  // Preset names match exactly, capitals and hyphen included. With no preset filter and no boost
  // there is no chain at all, rather than an empty string.
  for (const char* none : {"voice", "", "Podcast", "noise reduction"}) {
    EXPECT_EQ(voice_cleanup_filter(none, 0), std::nullopt) << none;
  }
  // A negative, NaN or infinite boost counts as no boost: the preset's own filters remain.
  for (double bad : {-2.0, std::nan(""), static_cast<double>(INFINITY)}) {
    EXPECT_EQ(voice_cleanup_filter("noise-reduction", bad), "highpass=f=80,afftdn=nr=18:nf=-30:tn=1");
    EXPECT_EQ(voice_cleanup_filter("voice", bad), std::nullopt);
  }
}

TEST(VoiceCleanupFilter, FfmpegAcceptsEveryChain) {
  for (const char* preset : {"podcast", "noise-reduction", "voice"}) {
    for (double boost : {0.0, 6.0}) {
      const auto chain = voice_cleanup_filter(preset, boost);
      // "voice" without a boost has no chain, so there is nothing to run.
      if (!chain) continue;
      SCOPED_TRACE(*chain);
      auto buf = read_audio(testing::fixtures().tone_m4a, 48000, 2, *chain);
      ASSERT_TRUE(buf) << buf.error().text();
      // A lower bound, about 0.83 s at 48000, since the exact count is not the point here.
      EXPECT_GT(buf->frame_count(), 40000u);
    }
  }
}

}  // namespace
}  // namespace vl_media::audio

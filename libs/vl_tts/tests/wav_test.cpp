/*
 * Writes short takes to a scratch folder, reads the raw bytes back and compares header fields and
 * samples at fixed offsets. Samples begin at byte 44 and take two bytes each, low byte first. The
 * last test gives a file to soxi and ffprobe, so the format is also judged by independent readers.
 */
#include "vl_tts/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "run_program.h"

namespace vl_tts {
namespace {

namespace fs = std::filesystem;

// Creates the folder but not the file, so each test can run alone. Files from earlier runs may
// still be there.
fs::path scratch(const char* name) {
  fs::path dir = fs::path(VL_TEST_TMP) / "wav";
  fs::create_directories(dir);
  return dir / name;
}

std::vector<std::uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t u32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is cast before its shift, because a byte promotes to signed int and 0xFF << 24
  // does not fit there.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::int16_t s16_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The cast restores the sign: bytes 01 80 give 0x8001, which is -32767.
  return static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
}

TEST(WriteWav, HeaderAndSamples) {
  const fs::path empty = scratch("empty.wav");
  ASSERT_TRUE(write_wav({}, empty));
  auto bytes = read_bytes(empty);
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // The RIFF size leaves out the first eight bytes: 44 - 8 = 36.
  EXPECT_EQ(u32_at(bytes, 4), 36u);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u32_at(bytes, 24), 24000u);
  // Byte rate: 24000 samples of two bytes on one channel.
  EXPECT_EQ(u32_at(bytes, 28), 48000u);
  EXPECT_EQ(u32_at(bytes, 40), 0u);

  const fs::path one = scratch("one.wav");
  const float quarter = 0.25f;
  ASSERT_TRUE(write_wav({&quarter, 1}, one));
  bytes = read_bytes(one);
  ASSERT_EQ(bytes.size(), 46u);
  // 0.25 x 32767 = 8191.75, and the fraction is dropped.
  EXPECT_EQ(s16_at(bytes, 44), 8191);

  const std::vector<float> samples = {1.0f, -1.0f, 0.5f, 2.0f, -7.5f, std::nanf(""), -0.00001f};
  const fs::path many = scratch("many.wav");
  ASSERT_TRUE(write_wav(samples, many));
  bytes = read_bytes(many);
  // Values beyond full scale are clamped to 32767 or -32767, so -32768 is not used. NaN becomes 0,
  // and -0.00001 x 32767 = -0.33 truncates to 0.
  const std::int16_t expected[] = {32767, -32767, 16383, 32767, -32767, 0, 0};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(s16_at(bytes, 44 + 2 * i), expected[i]) << i;
}

TEST(WriteWav, KeepsTheGivenRateAndItsByteRate) {
  for (const std::uint32_t rate : {44100u, 48000u}) {
    SCOPED_TRACE(rate);
    const fs::path p = scratch("rate.wav");
    ASSERT_TRUE(write_wav(std::vector<float>(10, 0.1f), p, rate));
    const auto bytes = read_bytes(p);
    EXPECT_EQ(u32_at(bytes, 24), rate);
    EXPECT_EQ(u32_at(bytes, 28), 2 * rate);
    // The in-memory form must match the file byte for byte.
    EXPECT_EQ(*wav_bytes(std::vector<float>(10, 0.1f), rate), bytes);
  }
}

TEST(WriteWav, ReplacesAnExistingFile) {
  const fs::path p = scratch("replace.wav");
  ASSERT_TRUE(write_wav(std::vector<float>(100, 0.1f), p));
  ASSERT_TRUE(write_wav(std::vector<float>(3, 0.1f), p));
  // 44 + 3 x 2 = 50. Bytes left over from the longer first take, 244 in all, would show here.
  EXPECT_EQ(fs::file_size(p), 50u);
}

TEST(WriteWav, MissingFolderFails) {
  // `scratch` only builds this path, so the parent folder does not exist.
  const fs::path p = scratch("no-such-folder") / "take.wav";
  auto r = write_wav(std::vector<float>(3, 0.0f), p);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "could not write " + p.string());
  EXPECT_FALSE(r.error().cause.empty());
}

TEST(WavHeader, RefusesTakesTheHeaderCannotDescribe) {
  // Only the header is built, so no samples of this size are allocated.
  EXPECT_TRUE(wav_header(kMaxWavSamples));
  // At the limit the RIFF size is 36 + 2 x 2147483629 = 4294967294. One more sample makes it 2^32,
  // which no longer fits in 32 bits.
  auto r = wav_header(kMaxWavSamples + 1);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message,
            "the take is too long for a WAV file (2147483630 samples, at most 2147483629)");
  // 2^31 samples are 2^32 data bytes, which would wrap to 0 in a 32-bit field.
  EXPECT_FALSE(wav_header(2'147'483'648ULL));
  auto top = wav_header(kMaxWavSamples);
  EXPECT_EQ(top->at(7), 0xFF);  // a RIFF size just below 2^32
}

TEST(WriteWav, ReadsBackWithSoxiAndFfprobe) {
  // 24321 samples, an uneven length, so a count rounded to whole seconds would be noticed.
  std::vector<float> samples(24000 + 321);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
  const fs::path p = scratch("tone.wav");
  ASSERT_TRUE(write_wav(samples, p));

  auto soxi = testing::run_program({"soxi", p.string()});
  // A tool that cannot be started gives no value or a non-zero exit code. The assertion stops the
  // test before its output is read.
  ASSERT_TRUE(soxi && soxi->exit_code == 0) << "soxi is missing; run scripts/setup.sh";
  EXPECT_NE(soxi->out.find("Channels       : 1"), std::string::npos) << soxi->out;
  EXPECT_NE(soxi->out.find("Sample Rate    : 24000"), std::string::npos);
  EXPECT_NE(soxi->out.find("Precision      : 16-bit"), std::string::npos);
  EXPECT_NE(soxi->out.find("24321 samples"), std::string::npos);
  auto soxi_count = testing::run_program({"soxi", "-s", p.string()});
  EXPECT_EQ(soxi_count->out, "24321\n");

  auto probe = testing::run_program({"ffprobe", "-v", "error", "-select_streams", "a:0", "-count_packets",
                                     "-show_entries", "stream=codec_name,sample_rate,channels,duration_ts",
                                     "-of", "default=noprint_wrappers=1", p.string()});
  ASSERT_TRUE(probe && probe->exit_code == 0) << "ffprobe is missing; run scripts/setup.sh";
  EXPECT_NE(probe->out.find("codec_name=pcm_s16le"), std::string::npos) << probe->out;
  EXPECT_NE(probe->out.find("sample_rate=24000"), std::string::npos);
  EXPECT_NE(probe->out.find("channels=1"), std::string::npos);
  // One tick of the stream's time base is one sample, so this is the exact sample count.
  EXPECT_NE(probe->out.find("duration_ts=24321"), std::string::npos);
}

}  // namespace
}  // namespace vl_tts

/*
 * Checks the engine around the model without running a real one. A scripted session returns a
 * fixed waveform and records its inputs, so the tests can compare both what was sent (ids, style
 * row, speed) and what was made of the answer (trimming, scaling, gaps, word times). Voice files
 * are written to a folder per test, with each row holding its own number, which makes the chosen
 * row readable from the first style value. The sample counts depend on one another: changing the
 * waveform changes kTrimmed and the expected times.
 */
#include "vl_tts/kokoro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "scripted_session.h"
#include "test_lexicon.h"

namespace vl_tts::kokoro {
namespace {

namespace fs = std::filesystem;
using testing::input;
using testing::ScriptedSession;

// A folder with one voice file of `rows` style rows; row r is filled with r.
fs::path voice_folder(const char* name, std::size_t rows, std::size_t bytes = 0) {
  // Cleared first, so that files from an earlier run cannot hide a missing one.
  fs::path dir = fs::path(VL_TEST_TMP) / "kokoro" / name;
  fs::remove_all(dir);
  fs::create_directories(dir / "voices");
  std::vector<float> values(rows * kStyleWidth);
  for (std::size_t r = 0; r < rows; ++r)
    std::fill_n(values.begin() + static_cast<std::ptrdiff_t>(r * kStyleWidth), kStyleWidth, static_cast<float>(r));
  std::ofstream out(dir / "voices" / "af_heart.bin", std::ios::binary);
  // A nonzero bytes cuts the file short; it must not exceed the size of the rows, since that many
  // bytes are read from values.
  out.write(reinterpret_cast<const char*>(values.data()),
            static_cast<std::streamsize>(bytes ? bytes : values.size() * sizeof(float)));
  return dir;
}

const KokoroVoice& heart() { return *kokoro_voice("af_heart"); }

// 2000 quiet samples, 1000 at 0.5, 3000 quiet: trimmed to 3159 samples, speech from 30 ms.
std::vector<float> tone_waveform() {
  // The trim keeps 720 samples (30 ms at 24 kHz) before the tone and 1439 after it: 720 + 1000 +
  // 1439 = 3159.
  std::vector<float> w(6000, 0.0f);
  std::fill(w.begin() + 2000, w.begin() + 3000, 0.5f);
  return w;
}
constexpr std::size_t kTrimmed = 3159;

struct Fixture {
  // Shared with the session, because the engine takes ownership of the session and the test still
  // has to read the recorded inputs.
  std::shared_ptr<std::vector<Tensors>> calls = std::make_shared<std::vector<Tensors>>();
  std::unique_ptr<KokoroEngine> engine;
};

Fixture make_engine(const fs::path& dir, std::vector<float> (*waveform)() = tone_waveform,
                    g2p::Lexicon lexicon = testing::small_lexicon()) {
  Fixture f;
  auto session = std::make_unique<ScriptedSession>(
      std::vector<std::string>{"input_ids", "style", "speed"},
      [waveform](const Tensors&, std::size_t) -> vl::Result<Tensors, Error> {
        // The declared shape is fixed at 6000, so every waveform function has to return exactly
        // that many samples.
        return Tensors{{"waveform", Tensor::f32({1, 6000}, waveform())}};
      },
      f.calls);
  f.engine = std::make_unique<KokoroEngine>(dir, std::move(lexicon), std::move(session));
  return f;
}

// Comparing with exactly 0.0f works because scaling leaves a zero sample at zero.
std::size_t count_zero_run(const std::vector<float>& s, std::size_t from) {
  std::size_t n = 0;
  while (from + n < s.size() && s[from + n] == 0.0f) ++n;
  return n;
}

TEST(KokoroSynthesize, OneSentenceIsTrimmedAndScaled) {
  auto f = make_engine(voice_folder("one", 510));
  auto speech = f.engine->synthesize("Hello world.", heart(), 1.25f);
  ASSERT_TRUE(speech) << speech.error().text();
  ASSERT_EQ(speech->samples.size(), kTrimmed);
  EXPECT_FLOAT_EQ(*std::max_element(speech->samples.begin(), speech->samples.end()), 0.89f);
  EXPECT_EQ(count_zero_run(speech->samples, 0), 720u);  // the 30 ms lead-in of the trim

  // "həlˈO, wˈɜɹld." : ids of 13 phoneme characters between two boundary zeros
  ASSERT_EQ(f.calls->size(), 1u);
  const Tensors& in = f.calls->front();
  ASSERT_EQ(in.size(), 3u);
  EXPECT_EQ(in[0].name, "input_ids");
  // "Hello" has 5 characters, the space 1, "world" 6 and the full stop 1, which makes 13, plus the
  // two zeros.
  EXPECT_EQ(in[0].tensor.shape, (std::vector<std::int64_t>{1, 15}));
  EXPECT_EQ(in[0].tensor.ints.front(), 0);
  EXPECT_EQ(in[0].tensor.ints.back(), 0);
  EXPECT_EQ(in[0].tensor.ints[1], 50);  // h
  EXPECT_EQ(in[1].name, "style");
  EXPECT_EQ(in[1].tensor.shape, (std::vector<std::int64_t>{1, 256}));
  EXPECT_EQ(in[1].tensor.floats[0], 12.0f);  // row n - 1
  EXPECT_EQ(in[2].name, "speed");
  EXPECT_EQ(in[2].tensor.floats, std::vector<float>{1.25f});

  // Words spread over the voiced part by phoneme position: 30 ms to 30 + 999/24 ms.
  ASSERT_EQ(speech->words.size(), 2u);
  // The last loud sample lies 999 samples after the first, and 24 samples are 1 ms, so the span is
  // 41.625 ms. "Hello" ends at 5/13 of it, about 46 ms; "world." ends at 12/13, because its full
  // stop is outside the range.
  const double span = 999.0 / 24;
  EXPECT_EQ(speech->words[0].text, "Hello");
  EXPECT_DOUBLE_EQ(speech->words[0].start_ms, 30.0);
  EXPECT_DOUBLE_EQ(speech->words[0].end_ms, 30.0 + 5 * span / 13);
  EXPECT_EQ(speech->words[1].text, "world.");
  EXPECT_DOUBLE_EQ(speech->words[1].start_ms, 30.0 + 6 * span / 13);
  EXPECT_DOUBLE_EQ(speech->words[1].end_ms, 30.0 + 12 * span / 13);
}

TEST(KokoroSynthesize, GapsBetweenSentencesAndParagraphs) {
  struct Case {
    const char* text;
    std::size_t gap;
  };
  // A paragraph break adds its gap on top of the sentence gap, and several blank lines count as
  // one break.
  const Case cases[] = {
      {"Hello world. Hello world.", kSentenceGapSamples},
      {"Hello.\n\nWorld.", kSentenceGapSamples + kParagraphGapSamples},
      {"Hello.\n\n\n\n  \n\nWorld.", kSentenceGapSamples + kParagraphGapSamples},  // empty pieces add nothing
      {"Hello.\r\n\r\nWorld.", kSentenceGapSamples},  // no two adjacent line feeds: one paragraph
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto f = make_engine(voice_folder("gaps", 4));
    auto speech = f.engine->synthesize(c.text, heart(), 1.0f);
    ASSERT_TRUE(speech);
    // Two sentences mean two model runs, and each part is trimmed before the gap goes between
    // them.
    ASSERT_EQ(speech->samples.size(), 2 * kTrimmed + c.gap);
    // between the voiced parts: the trim's tail margin, the gap, the next lead-in
    const std::size_t tail = kTrimmed - 720 - 1000;
    // The tone's 1000 samples follow the 720 of lead-in; from there the silence is 1439 of tail,
    // the gap and 720 of the next lead-in.
    EXPECT_EQ(count_zero_run(speech->samples, 720 + 1000), tail + c.gap + 720);
    // the first word of the second part is offset by the first part and the gap
    const double offset = static_cast<double>(kTrimmed + c.gap) * 1000 / 24000;
    // Both halves have the same number of words, so the middle index is the first word of the
    // second part.
    EXPECT_DOUBLE_EQ(speech->words[speech->words.size() / 2].start_ms, 30.0 + offset);
  }
}

TEST(KokoroSynthesize, StyleRowsAndIds) {
  // No character of these phonemes has an id: the model still runs on [0, 0] with row 0.
  g2p::Lexicon odd(std::unordered_map<std::string, std::string>{{"odd", "\u00A7\u00A7"}, {"long", std::string(700, 'a')}});
  auto f = make_engine(voice_folder("rows", 510), tone_waveform, odd);
  ASSERT_TRUE(f.engine->synthesize("odd", heart(), 1.0f));
  EXPECT_EQ(f.calls->back()[0].tensor.ints, (std::vector<std::int64_t>{0, 0}));
  EXPECT_EQ(f.calls->back()[1].tensor.floats[0], 0.0f);
  ASSERT_TRUE(f.engine->synthesize("long", heart(), 1.0f));  // one word: a chunk of 700 ids
  EXPECT_EQ(f.calls->back()[0].tensor.ints.size(), 702u);
  // 700 characters would ask for row 699, but the file ends at row 509, so the last row is used.
  EXPECT_EQ(f.calls->back()[1].tensor.floats[0], 509.0f);

  auto single = make_engine(voice_folder("single-row", 1), tone_waveform, odd);
  ASSERT_TRUE(single.engine->synthesize("long", heart(), 1.0f));
  EXPECT_EQ(single.calls->back()[1].tensor.floats[0], 0.0f);
}

TEST(KokoroSynthesize, Failures) {
  auto f = make_engine(voice_folder("fail", 2));
  // Nothing at all, white space, bare marks and a word without phonemes all end in the same error.
  for (const char* text : {"", "  \n\n \t", "#### &&&", "zzqx"}) {
    SCOPED_TRACE(text);
    auto r = f.engine->synthesize(text, heart(), 1.0f);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "there is nothing to say in the text");
  }
  // One row is 256 floats or 1024 bytes, so 1000 bytes do not make a whole row.
  const fs::path odd_size = voice_folder("odd-size", 1, 1000);
  auto g = make_engine(odd_size);
  auto r = g.engine->synthesize("Hello.", heart(), 1.0f);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, (odd_size / "voices/af_heart.bin").string() + " is not a voice file");

  // The engine was built without this voice's file; the error appears at synthesis, with the
  // system's reason in cause.
  auto missing = f.engine->synthesize("Hello.", *kokoro_voice("am_puck"), 1.0f);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "reading " + (fs::path(VL_TEST_TMP) / "kokoro/fail/voices/am_puck.bin").string());
  EXPECT_FALSE(missing.error().cause.empty());

  auto broken = std::make_unique<ScriptedSession>(std::vector<std::string>{}, [](const Tensors&, std::size_t) {
    return vl::Result<Tensors, Error>(vl::Err(Error{"run failed", {}}));
  });
  // The session's own error must come through unchanged, and a second call must reach the session
  // again.
  KokoroEngine failing(voice_folder("run-fail", 2), testing::small_lexicon(), std::move(broken));
  EXPECT_EQ(failing.synthesize("Hello.", heart(), 1.0f).error().message, "run failed");
  EXPECT_EQ(failing.synthesize("Hello.", heart(), 1.0f).error().message, "run failed");  // still usable
}

TEST(KokoroSynthesize, SilentModelGivesZeros) {
  auto f = make_engine(voice_folder("silent", 2), [] { return std::vector<float>(6000, 0.0f); });
  auto speech = f.engine->synthesize("Hello.", heart(), 1.0f);
  ASSERT_TRUE(speech);
  // With no loud sample there is nothing to trim around, so the full length is kept, and a peak of
  // 0 must not be used as a divisor.
  EXPECT_EQ(speech->samples.size(), 6000u);
  EXPECT_TRUE(std::all_of(speech->samples.begin(), speech->samples.end(), [](float x) { return x == 0.0f; }));
}

TEST(PhonemeIds, Table) {
  const auto& ids = phoneme_ids();
  // The ids have gaps: 114 entries, yet ids go up to at least 177, so the size is no bound for an
  // id.
  EXPECT_EQ(ids.size(), 114u);
  EXPECT_EQ(ids.at(U';'), 1);
  EXPECT_EQ(ids.at(U' '), 16);
  EXPECT_EQ(ids.at(U'\u1D7B'), 177);
  EXPECT_EQ(ids.count(U'\u00A7'), 0u);
}

}  // namespace
}  // namespace vl_tts::kokoro

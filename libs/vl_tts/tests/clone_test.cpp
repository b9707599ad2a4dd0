// The clone engine's generation loop on scripted sessions: the key/value cache steps, the
// repetition penalty, the greedy choice and the stop rules.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <sstream>

#include "scripted_session.h"
#include "vl_tts/clone.h"

namespace vl_tts::clone {
namespace {

using testing::input;
using testing::ScriptedSession;
using Ids = std::vector<std::int64_t>;

// Width of a scripted logits row. It must be larger than any token id a script chooses,
// `kEndOfSpeech` included, because the id is used as an index into the row.
constexpr std::int64_t kVocab = 7000;

// A letter's id is its character code and there are no merges, so "ab" becomes 97, 98 and then the
// end id 1 twice.
bpe::Tokenizer tiny_tokenizer() {
  std::unordered_map<std::string, std::int64_t> vocab;
  for (int c = 'a'; c <= 'z'; ++c) vocab[std::string(1, static_cast<char>(c))] = c;  // ids 97..122
  return *bpe::Tokenizer::from_parts(std::move(vocab), {}, {{"<|endoftext|>", 1}});
}

// The frame counts must agree with the buffer sizes: 2 rows of 1024 and 3 rows of 80. The fill of
// 0.25 tells feature rows from embedded tokens, whose rows hold whole ids.
SpeakerEncoding speaker() {
  SpeakerEncoding s;
  s.audio_tokens = {7, 8};
  s.speaker_embeddings.assign(192, 0.5f);
  s.audio_features_frames = 2;
  s.audio_features.assign(2 * 1024, 0.25f);
  s.speaker_features_frames = 3;
  s.speaker_features.assign(3 * 80, 0.125f);
  return s;
}

// Inputs recorded per session. The pointers are shared because the sessions move into the engine
// while the test still reads what they were given.
struct Calls {
  std::shared_ptr<std::vector<Tensors>> embed = std::make_shared<std::vector<Tensors>>();
  std::shared_ptr<std::vector<Tensors>> lm = std::make_shared<std::vector<Tensors>>();
  std::shared_ptr<std::vector<Tensors>> decoder = std::make_shared<std::vector<Tensors>>();
};

// The language model's choice at each step (logits with one peak); a step past the list
// chooses `otherwise`. `drop_present` leaves out the value cache output.
struct LmScript {
  std::vector<std::int64_t> tokens;
  std::int64_t otherwise = 500;
  bool drop_present = false;
};

// Wires four scripted sessions into one engine. Their outputs are filled so that a value shows its
// origin: an embedding row holds its token id, and a cache tensor holds the number of the call
// that made it.
std::unique_ptr<CloneEngine> make_engine(Calls& calls, LmScript script) {
  auto embed = std::make_unique<ScriptedSession>(
      std::vector<std::string>{"input_ids"},
      [](const Tensors& in, std::size_t) -> vl::Result<Tensors, Error> {
        const Ids& ids = input(in, "input_ids").ints;
        std::vector<float> rows;
        for (std::int64_t id : ids) rows.insert(rows.end(), 1024, static_cast<float>(id));
        return Tensors{{"inputs_embeds", Tensor::f32({1, static_cast<std::int64_t>(ids.size()), 1024}, rows)}};
      },
      calls.embed);
  // "other" is an input that is neither a fixed one nor a cache tensor, to check that the engine
  // picks cache inputs by name.
  auto lm = std::make_unique<ScriptedSession>(
      std::vector<std::string>{"inputs_embeds", "attention_mask", "position_ids", "past_key_values.0.key",
                               "past_key_values.0.value", "other"},
      [script](const Tensors& in, std::size_t call) -> vl::Result<Tensors, Error> {
        // `u` counts the new positions and `past` the cached ones. The cache that goes out covers
        // both, so it grows by `u` with each call.
        const std::int64_t u = input(in, "inputs_embeds").shape[1];
        const std::int64_t past = input(in, "past_key_values.0.key").shape[2];
        std::vector<float> logits(static_cast<std::size_t>(u * kVocab), -1.0f);
        const std::int64_t token = call < script.tokens.size() ? script.tokens[call] : script.otherwise;
        // The peak is in the last row alone. The earlier rows are flat, so an engine that read one
        // of them would choose token 0 instead of the scripted one.
        logits[static_cast<std::size_t>((u - 1) * kVocab + token)] = 5.0f;
        const std::vector<std::int64_t> kv_shape = {1, 16, past + u, 64};
        const std::vector<float> kv(static_cast<std::size_t>(16 * (past + u) * 64), static_cast<float>(call));
        Tensors out = {{"logits", Tensor::f32({1, u, kVocab}, logits)}, {"present.0.key", Tensor::f32(kv_shape, kv)}};
        // Leaving this output out makes the next step's `past_key_values.0.value` impossible to
        // fill.
        if (!script.drop_present) out.push_back({"present.0.value", Tensor::f32(kv_shape, kv)});
        return out;
      },
      calls.lm);
  auto decoder = std::make_unique<ScriptedSession>(
      std::vector<std::string>{"speech_tokens", "speaker_embeddings", "speaker_features"},
      [](const Tensors& in, std::size_t) -> vl::Result<Tensors, Error> {
        // Ten samples per token, so the length of the sound tells how many tokens reached the
        // decoder.
        const auto n = static_cast<std::int64_t>(input(in, "speech_tokens").ints.size());
        return Tensors{{"waveform", Tensor::f32({1, n * 10}, std::vector<float>(static_cast<std::size_t>(n * 10), 0.25f))}};
      },
      calls.decoder);
  auto encoder = std::make_unique<ScriptedSession>(std::vector<std::string>{"audio_values"},
                                                   [](const Tensors&, std::size_t) -> vl::Result<Tensors, Error> {
                                                     // Five speaker frames here against three in
                                                     // `speaker()`, so the two sources cannot be
                                                     // confused.
                                                     return Tensors{
                                                         {"audio_features", Tensor::f32({1, 2, 1024}, std::vector<float>(2048, 1.0f))},
                                                         {"audio_tokens", Tensor::i64({1, 2}, {3, 4})},
                                                         {"speaker_embeddings", Tensor::f32({1, 192}, std::vector<float>(192, 2.0f))},
                                                         {"speaker_features", Tensor::f32({1, 5, 80}, std::vector<float>(400, 3.0f))}};
                                                   });
  return std::make_unique<CloneEngine>(
      "scripted", tiny_tokenizer(), Sessions{std::move(encoder), std::move(embed), std::move(lm), std::move(decoder)});
}

TEST(CloneGenerate, KeyValueCacheSteps) {
  Calls calls;
  auto engine = make_engine(calls, {{42, 43, kEndOfSpeech}});
  std::vector<std::uint64_t> progress;
  auto samples = engine->generate(speaker(), "ab", [&](std::uint64_t n) { progress.push_back(n); });
  ASSERT_TRUE(samples) << samples.error().text();
  // The end-of-speech token counts as a step too: 42, 43 and the end make three reports.
  EXPECT_EQ(progress, (std::vector<std::uint64_t>{1, 2, 3}));

  // Step 1: two feature rows and the text ids a, b, end, end: u = 6 over an empty cache.
  const auto& lm = *calls.lm;
  ASSERT_EQ(lm.size(), 3u);
  EXPECT_EQ(lm[0][0].name, "inputs_embeds");
  EXPECT_EQ(lm[0][0].tensor.shape, (std::vector<std::int64_t>{1, 6, 1024}));
  EXPECT_EQ(lm[0][0].tensor.floats[0], 0.25f);
  // Row 2 is the first one after the two feature rows, and 97 is the letter "a".
  EXPECT_EQ(lm[0][0].tensor.floats[2 * 1024], 97.0f);
  EXPECT_EQ(input(lm[0], "attention_mask").ints, Ids(6, 1));
  EXPECT_EQ(input(lm[0], "position_ids").ints, (Ids{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(lm[0][3].name, "past_key_values.0.key");
  EXPECT_EQ(lm[0][3].tensor.shape, (std::vector<std::int64_t>{1, 16, 0, 64}));
  EXPECT_EQ(lm[0].size(), 5u);  // only cache inputs are added: "other" is not one

  // Step 2: the chosen token alone, after the six cached positions.
  EXPECT_EQ(lm[1][0].tensor.shape, (std::vector<std::int64_t>{1, 1, 1024}));
  EXPECT_EQ(lm[1][0].tensor.floats[0], 42.0f);
  // The mask covers cached and new positions, 6 + 1, while the position ids name just the new one.
  EXPECT_EQ(input(lm[1], "attention_mask").ints, Ids(7, 1));
  EXPECT_EQ(input(lm[1], "position_ids").ints, Ids{6});
  EXPECT_EQ(input(lm[1], "past_key_values.0.value").shape, (std::vector<std::int64_t>{1, 16, 6, 64}));
  EXPECT_EQ(input(lm[2], "position_ids").ints, Ids{7});
  EXPECT_EQ(input(lm[2], "past_key_values.0.key").shape, (std::vector<std::int64_t>{1, 16, 7, 64}));
  EXPECT_EQ(input(lm[2], "past_key_values.0.key").floats[0], 1.0f);  // the present of step 2

  // The decoder: the speaker's tokens, the speech without start and end, three tail tokens.
  const auto& dec = calls.decoder->front();
  EXPECT_EQ(input(dec, "speech_tokens").ints, (Ids{7, 8, 42, 43, 4299, 4299, 4299}));
  EXPECT_EQ(input(dec, "speaker_embeddings").shape, (std::vector<std::int64_t>{1, 192}));
  EXPECT_EQ(input(dec, "speaker_features").shape, (std::vector<std::int64_t>{1, 3, 80}));
  // Seven decoder tokens at ten samples each.
  EXPECT_EQ(samples->size(), 70u);
  // The text is embedded once, then each chosen token that did not end the speech.
  ASSERT_EQ(calls.embed->size(), 3u);
  EXPECT_EQ(input((*calls.embed)[0], "input_ids").ints, (Ids{97, 98, 1, 1}));
}

// The end token is chosen at once. It is reported as progress but kept from the decoder, which
// still gets the speaker's tokens and the three tail tokens.
TEST(CloneGenerate, EndOfSpeechFirst) {
  Calls calls;
  auto engine = make_engine(calls, {{kEndOfSpeech}});
  std::vector<std::uint64_t> progress;
  ASSERT_TRUE(engine->generate(speaker(), "hi", [&](std::uint64_t n) { progress.push_back(n); }));
  EXPECT_EQ(progress, std::vector<std::uint64_t>{1});
  EXPECT_EQ(input(calls.decoder->front(), "speech_tokens").ints, (Ids{7, 8, 4299, 4299, 4299}));
}

// With an empty script each step chooses 500, so the limit is what ends the loop. The run still
// succeeds: the tokens made so far are decoded, and the cut is told by a warning in the log.
TEST(CloneGenerate, TokenLimitStopsWithAWarning) {
  std::ostringstream log;
  auto logger = std::make_shared<spdlog::logger>("test", std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
  spdlog::set_default_logger(logger);
  Calls calls;
  auto engine = make_engine(calls, {{}, 500});  // never says end-of-speech
  const std::string text = "abcdefghij";
  EXPECT_EQ(token_limit(text), 200u);
  std::uint64_t last = 0;
  auto samples = engine->generate(speaker(), text, [&](std::uint64_t n) { last = n; });
  ASSERT_TRUE(samples);
  EXPECT_EQ(last, 200u);
  EXPECT_EQ(calls.lm->size(), 200u);
  // Two speaker tokens, 200 of speech and three of tail. No end token was chosen, so none of the
  // 200 is taken off.
  EXPECT_EQ(input(calls.decoder->front(), "speech_tokens").ints.size(), 2u + 200 + 3);
  EXPECT_NE(log.str().find("my voice: reading stopped after 200 tokens"), std::string::npos) << log.str();
  EXPECT_EQ(token_limit("\u65E5\u672C"), 136u);  // characters, not bytes
}

// Token 42 does not end the speech, so another step would need the cache. The error names the
// input that cannot be filled, not the missing output, and the decoder is never called.
TEST(CloneGenerate, MissingPresentOutput) {
  Calls calls;
  auto engine = make_engine(calls, {{42}, 42, true});
  auto r = engine->generate(speaker(), "ab", nullptr);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "no past_key_values.0.value from the model");
  EXPECT_TRUE(calls.decoder->empty());
}

// Frame counts come from the second dimension: a shape of 1, 2, 1024 gives 2 frames and 2048
// values. The scripted encoder ignores the sound it is given.
TEST(CloneEncodeSpeaker, ReadsTheEncoderOutputs) {
  Calls calls;
  auto engine = make_engine(calls, {});
  auto s = engine->encode_speaker(std::vector<float>(100, 0.1f));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->audio_features_frames, 2u);
  EXPECT_EQ(s->audio_features.size(), 2048u);
  EXPECT_EQ(s->audio_tokens, (Ids{3, 4}));
  EXPECT_EQ(s->speaker_embeddings.size(), 192u);
  EXPECT_EQ(s->speaker_features_frames, 5u);
}

// `choose_token` changes the logits in place. Each earlier occurrence of an id divides a positive
// logit by 1.2 or multiplies a negative one by it, so the value drops in both cases.
TEST(ChooseToken, PenaltyAndGreedyChoice) {
  std::vector<float> logits(100, 0.0f);
  logits[42] = 3.0f;
  logits[43] = 2.0f;
  // 42 occurs three times and is penalised three times. 6561 lies outside the row of 100 and has
  // no effect.
  const Ids thrice = {6561, 42, 42, 42};
  EXPECT_EQ(choose_token(logits, thrice), 43);  // 3 / 1.2^3 < 2
  EXPECT_FLOAT_EQ(logits[42], 3.0f / 1.2f / 1.2f / 1.2f);

  std::vector<float> negative(100, -10.0f);
  negative[42] = -1.0f;
  negative[7] = -1.5f;
  // -1 * 1.728 is below -1.5, so 7 wins although 42 started higher.
  EXPECT_EQ(choose_token(negative, thrice), 7);
  EXPECT_FLOAT_EQ(negative[42], -1.0f * 1.2f * 1.2f * 1.2f);

  std::vector<float> ties = {1.0f, 4.0f, 4.0f};
  // Logits 1 and 2 are equal, and the lower index wins.
  EXPECT_EQ(choose_token(ties, Ids{6561, 500, -1}), 1);  // ids outside the row are skipped
  std::vector<float> nan = {std::nanf(""), -3.0f, std::nanf("")};
  // NaN never wins, not even from the first place in the row.
  EXPECT_EQ(choose_token(nan, {}), 1);
  std::vector<float> minus_inf(4, -INFINITY);
  // With nothing above minus infinity the answer is 0, which is still a valid index into the row.
  EXPECT_EQ(choose_token(minus_inf, {}), 0);
}

}  // namespace
}  // namespace vl_tts::clone

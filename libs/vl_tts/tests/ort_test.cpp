// The ONNX Runtime adapter and both engines on the tiny generated models.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "vl_tts/clone.h"
#include "vl_tts/kokoro.h"
#include "vl_tts/ort.h"

namespace vl_tts {
namespace {

namespace fs = std::filesystem;

const fs::path kTiny = VL_TINY_MODELS;
// Built from kTiny, which has to stay above: constants in one file are initialised in the order
// they are written.
const fs::path kKokoro = kTiny / "kokoro-v1.0";
const fs::path kClone = kTiny / "chatterbox-turbo-q4";

std::shared_ptr<OrtEnvironment> env() {
  auto e = ort_environment();
  // EXPECT and not ASSERT, because gtest's ASSERT macros return void and cannot be used in a
  // function that returns a value.
  EXPECT_TRUE(e) << (e ? "" : e.error().text());
  return *e;
}

// A copy of a tiny model folder to break in one place.
fs::path copy_of(const fs::path& folder, const char* name) {
  fs::path dir = fs::path(VL_TEST_TMP) / "broken" / name;
  // The old copy has to go first: without an overwrite option fs::copy fails on files that already
  // exist.
  fs::remove_all(dir);
  fs::create_directories(dir.parent_path());
  fs::copy(folder, dir, fs::copy_options::recursive);
  return dir;
}

TEST(OrtRuntime, OneEnvironmentAndThreadCounts) {
  // Both pointers are held until the comparison is done, so equal addresses mean one shared
  // environment and not reused memory.
  EXPECT_EQ(env().get(), env().get());
  // The stock voice is capped at 8 threads and the clone is not. A count of 0, which the standard
  // library gives when the number of cores is unknown, becomes 4.
  EXPECT_EQ(stock_voice_threads(16), 8);
  EXPECT_EQ(stock_voice_threads(6), 6);
  EXPECT_EQ(stock_voice_threads(0), 4);
  EXPECT_EQ(clone_threads(16), 16);
  EXPECT_EQ(clone_threads(0), 4);
}

TEST(OrtRuntime, SessionRunsWithInt64AndFloatTensors) {
  auto session = ort_session_from_file(env(), 3, kClone, "embed_tokens");
  ASSERT_TRUE(session) << session.error().text();
  EXPECT_EQ(session_intra_op_threads(**session), 3);
  EXPECT_EQ((*session)->input_names(), std::vector<std::string>{"input_ids"});
  const NamedTensor in[] = {{"input_ids", Tensor::i64({1, 3}, {1024, 0, 2048})}};
  auto out = (*session)->run(in);
  ASSERT_TRUE(out) << out.error().text();
  ASSERT_EQ(out->size(), 1u);
  EXPECT_EQ(out->front().name, "inputs_embeds");
  // The values are stored flat with 1024 per position: index 1024 is the first value for id 0 and
  // 3071 the last one for id 2048. The tiny model returns id / 1024, hence 1.0, 0.0 and 2.0.
  EXPECT_EQ(out->front().tensor.shape, (std::vector<std::int64_t>{1, 3, 1024}));
  EXPECT_FLOAT_EQ(out->front().tensor.floats[0], 1.0f);  // weights read from the external data file
  EXPECT_FLOAT_EQ(out->front().tensor.floats[1024], 0.0f);
  EXPECT_FLOAT_EQ(out->front().tensor.floats[3071], 2.0f);
  auto wrong_type = take_ints(*out, "inputs_embeds");
  ASSERT_FALSE(wrong_type);
  EXPECT_EQ(wrong_type.error().message, "the output inputs_embeds is not a tensor of 64-bit integers");

  // Three values for a shape of 1 x 4: the mismatch is reported with the tensor's name and both
  // counts.
  const NamedTensor short_input[] = {{"input_ids", Tensor::i64({1, 4}, {1, 2, 3})}};
  auto refused = (*session)->run(short_input);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "the tensor input_ids holds 3 values, its shape [1, 4] needs 4");
  const NamedTensor wrong_name[] = {{"ids", Tensor::i64({1, 1}, {1})}};
  EXPECT_FALSE((*session)->run(wrong_name));
}

TEST(OrtRuntime, ZeroSizeCacheGrowsByConcatenation) {
  auto lm = ort_session_from_file(env(), 2, kClone, "language_model");
  ASSERT_TRUE(lm) << lm.error().text();
  const auto names = clone::cache_names(**lm);
  EXPECT_EQ(names, (std::vector<std::string>{"past_key_values.0.key", "past_key_values.0.value"}));
  Tensors inputs = {{"inputs_embeds", Tensor::f32({1, 2, 1024}, std::vector<float>(2048, 0.5f))},
                    {"attention_mask", Tensor::i64({1, 2}, {1, 1})},
                    {"position_ids", Tensor::i64({1, 2}, {0, 1})}};
  // The first step has no past, but the model still expects its cache inputs, so tensors with a
  // length of zero are passed.
  for (auto& past : clone::empty_past(names)) inputs.push_back(std::move(past));
  auto out = (*lm)->run(inputs);
  ASSERT_TRUE(out) << out.error().text();
  auto present = clone::take_present(names, *out);
  ASSERT_TRUE(present);
  // The outputs come back under the names of the past inputs, so they can be fed straight into the
  // next step.
  EXPECT_EQ((*present)[0].name, "past_key_values.0.key");
  // A past of 0 plus 2 new positions gives a length of 2, and 16 * 2 * 64 = 2048 values.
  EXPECT_EQ((*present)[0].tensor.shape, (std::vector<std::int64_t>{1, 16, 2, 64}));
  EXPECT_EQ((*present)[1].tensor.floats.size(), 2048u);
}

TEST(OrtRuntime, MissingModelFiles) {
  const fs::path empty = fs::path(VL_TEST_TMP) / "no-models";
  fs::create_directories(empty);
  auto clone_model = ort_session_from_file(env(), 2, empty, "embed_tokens");
  ASSERT_FALSE(clone_model);
  EXPECT_EQ(clone_model.error().message, "loading the voice model (embed_tokens): File at `" +
                                             (empty / "onnx/embed_tokens_q4.onnx").string() + "` does not exist");
  auto options = OrtOptions::create(env());
  ASSERT_TRUE(options);
  auto stock = ort_session_from_model(empty, *options);
  ASSERT_FALSE(stock);
  // This loader adds no prefix of its own; the prefix expected in the Kokoro load failures further
  // down is added by the engine's load.
  EXPECT_EQ(stock.error().message, "File at `" + (empty / "model.onnx").string() + "` does not exist");

  const fs::path garbage = copy_of(kClone, "garbage-model");
  // The file exists but is cut to 10 bytes, so the failure comes from reading the model. The rest
  // of that message is the runtime's wording, so just the start is compared.
  fs::resize_file(garbage / "onnx/embed_tokens_q4.onnx", 10);
  auto unreadable = ort_session_from_file(env(), 2, garbage, "embed_tokens");
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().message.rfind("loading the voice model (embed_tokens): ", 0), 0u);
}

TEST(KokoroEngine, LoadsOnceAndReadsWithTheTinyModel) {
  auto first = kokoro::engine(kKokoro);
  ASSERT_TRUE(first) << first.error().text();
  auto again = kokoro::engine(kKokoro);
  ASSERT_TRUE(again);
  EXPECT_EQ(first->get(), again->get());
  EXPECT_EQ((*first)->intra_op_threads(), stock_voice_threads(std::thread::hardware_concurrency()));
  EXPECT_EQ((*first)->lexicon().get_exact("hello"), "h\u0259l\u02C8O");  // gold over silver
  EXPECT_EQ((*first)->lexicon().get_exact("good"), "\u0261\u02C8\u028Ad");

  // Whether or not that folder exists, it has no dictionary, and the gold one is the first file
  // reported.
  auto failed = kokoro::engine(fs::path(VL_TEST_TMP) / "no-models");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "reading us_gold.json");
  auto kept = kokoro::engine(kKokoro);
  EXPECT_EQ(kept->get(), first->get());  // the failed load left the cached engine

  auto speech = (*first)->synthesize("Hello world.\n\nGood morning.", *kokoro_voice("af_heart"), 1.0f);
  ASSERT_TRUE(speech) << speech.error().text();
  ASSERT_EQ(speech->words.size(), 4u);
  EXPECT_EQ(speech->words[3].text, "morning.");
  float peak = 0;
  for (float x : speech->samples) peak = std::max(peak, std::fabs(x));
  EXPECT_FLOAT_EQ(peak, 0.89f);
  // Word 2 is "Good", the first of the second paragraph, and word 1 is "world.".
  EXPECT_GT(speech->words[2].start_ms, speech->words[1].end_ms + 440.0);  // a paragraph gap
}

TEST(KokoroEngine, AnotherFolderReplacesTheCachedEngine) {
  // Two identical copies, so the path is the one thing that can make the cache load again.
  const fs::path a = copy_of(kKokoro, "cache-a");
  const fs::path b = copy_of(kKokoro, "cache-b");
  auto first = kokoro::engine(a);
  ASSERT_TRUE(first);
  auto other = kokoro::engine(b);
  ASSERT_TRUE(other);
  EXPECT_NE(other->get(), first->get());
  auto again = kokoro::engine(a);
  ASSERT_TRUE(again);
  // first still holds its engine, so the new one cannot have received the same address. Going back
  // to a loads again because the cache keeps a single engine.
  EXPECT_NE(again->get(), first->get());  // loaded anew
  EXPECT_EQ((*first)->dir(), a);           // the earlier engine still serves its holders
}

TEST(KokoroEngine, ThreadsShareOneEngine) {
  auto engine = kokoro::engine(kKokoro);
  ASSERT_TRUE(engine);
  // Sized before the threads start and not resized after, so each thread can write its own element
  // without a lock.
  std::vector<std::size_t> sizes(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // i is copied because the loop changes it while the threads run; the rest is captured by
    // reference and lives until the joins below.
    threads.emplace_back([&, i] {
      auto speech = (*engine)->synthesize("Hello world. This is a test.", *kokoro_voice("am_puck"), 1.0f);
      sizes[i] = speech ? speech->samples.size() : 0;
    });
  }
  for (auto& t : threads) t.join();
  // A failed synthesis leaves 0, so this check stops four equal failures from passing as four
  // equal results.
  EXPECT_GT(sizes[0], 0u);
  for (std::size_t s : sizes) EXPECT_EQ(s, sizes[0]);
}

TEST(KokoroEngine, LoadFailures) {
  struct Case {
    const char* name;
    void (*breaker)(const fs::path&);
    std::string message;
  };
  // Must be the folder used by copy_of, because the last message contains the full path.
  const fs::path base = fs::path(VL_TEST_TMP) / "broken";
  const Case cases[] = {
      {"no-silver", [](const fs::path& d) { fs::remove(d / "us_silver.json"); }, "reading us_silver.json"},
      {"gold-folder", [](const fs::path& d) { fs::remove(d / "us_gold.json"); fs::create_directory(d / "us_gold.json"); },
       "reading us_gold.json"},
      {"bad-gold", [](const fs::path& d) { fs::resize_file(d / "us_gold.json", 5); }, ""},
      {"no-model", [](const fs::path& d) { fs::remove(d / "model.onnx"); },
       "loading the voice model: File at `" + (base / "no-model/model.onnx").string() + "` does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = copy_of(kKokoro, c.name);
    c.breaker(dir);
    // load is called directly, so an engine cached by an earlier test plays no part.
    auto r = kokoro::KokoroEngine::load(dir);
    ASSERT_FALSE(r);
    // An empty message marks the case where the parser's text is searched for a phrase instead of
    // compared in full.
    if (!c.message.empty()) EXPECT_EQ(r.error().message, c.message);
    else EXPECT_NE(r.error().message.find("EOF while parsing"), std::string::npos) << r.error().message;
  }
}

TEST(CloneEngine, LoadsAndReadsWithTheTinyModels) {
  auto engine = clone::engine(kClone);
  ASSERT_TRUE(engine) << engine.error().text();
  EXPECT_EQ(clone::engine(kClone)->get(), engine->get());
  // Four entries, one thread count per session, all the same.
  EXPECT_EQ((*engine)->intra_op_threads(), std::vector<int>(4, clone_threads(std::thread::hardware_concurrency())));

  // Five seconds at 24 kHz, or 120000 samples.
  const std::vector<float> reference(24000 * 5, 0.1f);
  auto speaker = (*engine)->encode_speaker(reference);
  ASSERT_TRUE(speaker) << speaker.error().text();
  EXPECT_EQ(speaker->audio_tokens, (std::vector<std::int64_t>{10, 11, 12}));
  EXPECT_EQ(speaker->audio_features_frames, 1u);
  EXPECT_EQ(speaker->audio_features.size(), 1024u);
  EXPECT_EQ(speaker->speaker_embeddings.size(), 192u);
  EXPECT_EQ(speaker->speaker_features_frames, 2u);
  // Two frames of 80 values each.
  EXPECT_EQ(speaker->speaker_features.size(), 160u);

  // "hello" is one token plus two end-of-text ids; with the one row of audio features the
  // first step sees 4 positions, so the tiny model says 104, 105 ... 111, then end-of-speech.
  EXPECT_EQ((*engine)->tokenizer().encode("hello").size(), 3u);
  std::vector<std::uint64_t> progress;
  auto samples = (*engine)->generate(*speaker, "hello", [&](std::uint64_t n) { progress.push_back(n); });
  ASSERT_TRUE(samples) << samples.error().text();
  // The callback gets a running count that includes the end-of-speech step: 8 tokens from 104 to
  // 111 plus 1 make 9 calls.
  EXPECT_EQ(progress, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // What reaches the decoder is the speaker's own audio tokens, the 8 generated ones without
  // end-of-speech, and three closing 4299 tokens.
  std::vector<std::int64_t> tokens = {10, 11, 12, 104, 105, 106, 107, 108, 109, 110, 111, 4299, 4299, 4299};
  ASSERT_EQ(samples->size(), tokens.size() * 40);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    SCOPED_TRACE(i);
    // The tiny decoder turns each token into 40 samples, so sample i * 40 reveals which token
    // stood at place i.
    EXPECT_NEAR((*samples)[i * 40], 0.5f * std::sin(0.1f * static_cast<float>(tokens[i])), 1e-5);
  }
}

TEST(CloneEngine, LoadFailures) {
  const fs::path no_tokenizer = copy_of(kClone, "no-tokenizer");
  fs::remove(no_tokenizer / "tokenizer.json");
  // With two files gone the error shows which is read first: a missing tokenizer is reported
  // before the missing encoder.
  fs::remove(no_tokenizer / "onnx/speech_encoder_q4.onnx");
  auto r = clone::CloneEngine::load(no_tokenizer);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "reading tokenizer.json");  // before any model is opened
  EXPECT_FALSE(r.error().cause.empty());

  const fs::path no_lm = copy_of(kClone, "no-language-model");
  fs::remove(no_lm / "onnx/language_model_q4.onnx");
  r = clone::CloneEngine::load(no_lm);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "loading the voice model (language_model): File at `" +
                                   (no_lm / "onnx/language_model_q4.onnx").string() + "` does not exist");

  const fs::path no_data = copy_of(kClone, "no-external-data");
  // The model file itself is still there; its weights are not, so loading must fail and name the
  // right model.
  fs::remove(no_data / "onnx/conditional_decoder_q4.onnx_data");
  r = clone::CloneEngine::load(no_data);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message.rfind("loading the voice model (conditional_decoder): ", 0), 0u);

  // A failed load for another folder keeps the cached engine.
  auto cached = clone::engine(kClone);
  ASSERT_TRUE(cached);
  // no_lm still lacks its language model, so this load fails, and it must not clear or replace the
  // engine held for kClone.
  EXPECT_FALSE(clone::engine(no_lm));
  EXPECT_EQ(clone::engine(kClone)->get(), cached->get());
}

}  // namespace
}  // namespace vl_tts

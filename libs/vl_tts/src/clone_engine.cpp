/*
 * Speaks text in a cloned voice with four ONNX models. encode_speaker turns a recording into a
 * SpeakerEncoding, which generate takes together with the text. generate embeds the text, lets the
 * language model choose speech tokens one at a time, and has the decoder turn them into a
 * waveform. Each session has its own lock, held while it runs, so callers on several threads take
 * turns per model.
 */
#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>
#include <thread>

#include "engine_slot.h"
#include "read_file.h"
#include "vl_core/unicode.h"
#include "vl_tts/clone.h"
#include "vl_core/known_folders.h"
#include "vl_tts/ort.h"

namespace vl_tts::clone {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPastPrefix = "past_key_values";
// load hands the opened sessions to Sessions by position, so this order must match the order of
// its fields.
constexpr std::string_view kModelNames[] = {"speech_encoder", "embed_tokens", "language_model", "conditional_decoder"};

// Maps a cache input to the output that continues it: "past_key_values.0.key" becomes
// "present.0.key". Each replacement shortens the name, so the loop ends.
std::string present_name(std::string name) {
  for (std::size_t at; (at = name.find(kPastPrefix)) != std::string::npos;) name.replace(at, kPastPrefix.size(), "present");
  return name;
}

// The second dimension of an output, which the speech encoder gives as a frame count.
vl::Result<std::uint64_t, Error> frames_of(Tensors& outputs, std::string_view name) {
  auto t = find_output(outputs, name);
  if (!t) return vl::Err(t.error());
  if ((*t)->shape.size() < 2) return vl::Err(Error{fill("the output {} has fewer than two dimensions", name), {}});
  // A negative dimension counts as 0; the cast alone would turn it into a huge number.
  return static_cast<std::uint64_t>(std::max<std::int64_t>((*t)->shape[1], 0));
}

}  // namespace

CloneEngine::CloneEngine(fs::path dir, bpe::Tokenizer tokenizer, Sessions sessions)
    : tokenizer_(std::move(tokenizer)), dir_(std::move(dir)) {
  speech_encoder_.session = std::move(sessions.speech_encoder);
  embed_tokens_.session = std::move(sessions.embed_tokens);
  language_model_.session = std::move(sessions.language_model);
  conditional_decoder_.session = std::move(sessions.conditional_decoder);
}

// Reads the tokenizer before opening the models, so a missing or malformed one fails early. The
// four sessions share one environment and get the same thread count.
vl::Result<std::shared_ptr<CloneEngine>, Error> CloneEngine::load(const fs::path& dir) {
  auto env = ort_environment();
  if (!env) return vl::Err(env.error());
  const int threads = clone_threads(std::thread::hardware_concurrency());
  auto bytes = read_whole_file(dir / "tokenizer.json");
  if (!bytes) return vl::Err(Error{"reading tokenizer.json", bytes.error()});
  auto tokenizer = bpe::Tokenizer::load(*bytes);
  if (!tokenizer) return vl::Err(tokenizer.error());

  std::unique_ptr<InferenceSession> opened[4];
  for (std::size_t i = 0; i < std::size(kModelNames); ++i) {
    auto session = ort_session_from_file(*env, threads, dir, kModelNames[i]);
    if (!session) return vl::Err(session.error());  // the sessions opened so far are released
    opened[i] = std::move(*session);
  }
  return std::make_shared<CloneEngine>(
      dir, std::move(*tokenizer),
      Sessions{std::move(opened[0]), std::move(opened[1]), std::move(opened[2]), std::move(opened[3])});
}

std::vector<int> CloneEngine::intra_op_threads() const {
  std::vector<int> out;
  for (const Locked* s : {&speech_encoder_, &embed_tokens_, &language_model_, &conditional_decoder_})
    out.push_back(session_intra_op_threads(*s->session));
  return out;
}

// Returns the embeddings as one flat vector, which generate divides into rows of kHiddenWidth.
// generate calls this while holding the language model's lock, so code that holds this lock must
// not wait for that one.
vl::Result<std::vector<float>, Error> CloneEngine::embed_tokens(std::span<const std::int64_t> ids) const {
  const NamedTensor inputs[] = {
      {"input_ids", Tensor::i64({1, static_cast<std::int64_t>(ids.size())}, {ids.begin(), ids.end()})}};
  std::lock_guard lock(embed_tokens_.lock);
  auto outputs = embed_tokens_.session->run(inputs);
  if (!outputs) return vl::Err(outputs.error());
  return take_floats(*outputs, "inputs_embeds");
}

// The values are stored flat, so the frame counts are read from the tensor shapes and kept beside
// them. The first output that is missing or of the wrong type ends the call with its error.
vl::Result<SpeakerEncoding, Error> CloneEngine::encode_speaker(std::span<const float> samples) const {
  const NamedTensor inputs[] = {
      {"audio_values", Tensor::f32({1, static_cast<std::int64_t>(samples.size())}, {samples.begin(), samples.end()})}};
  std::lock_guard lock(speech_encoder_.lock);
  auto outputs = speech_encoder_.session->run(inputs);
  if (!outputs) return vl::Err(outputs.error());
  SpeakerEncoding s;
  auto features_frames = frames_of(*outputs, "audio_features");
  if (!features_frames) return vl::Err(features_frames.error());
  s.audio_features_frames = *features_frames;
  auto features = take_floats(*outputs, "audio_features");
  if (!features) return vl::Err(features.error());
  s.audio_features = std::move(*features);
  auto tokens = take_ints(*outputs, "audio_tokens");
  if (!tokens) return vl::Err(tokens.error());
  s.audio_tokens = std::move(*tokens);
  auto embeddings = take_floats(*outputs, "speaker_embeddings");
  if (!embeddings) return vl::Err(embeddings.error());
  s.speaker_embeddings = std::move(*embeddings);
  auto speaker_frames = frames_of(*outputs, "speaker_features");
  if (!speaker_frames) return vl::Err(speaker_frames.error());
  s.speaker_features_frames = *speaker_frames;
  auto speaker_features = take_floats(*outputs, "speaker_features");
  if (!speaker_features) return vl::Err(speaker_features.error());
  s.speaker_features = std::move(*speaker_features);
  return s;
}

// Keeps the model's own input order. generate uses the same list for the empty cache and for each
// later one.
std::vector<std::string> cache_names(const InferenceSession& language_model) {
  std::vector<std::string> names;
  for (const std::string& name : language_model.input_names())
    if (name.starts_with(kPastPrefix)) names.push_back(name);
  return names;
}

// The third dimension is the number of cached positions. It is 0 before the first step, so the
// tensors hold no values.
Tensors empty_past(const std::vector<std::string>& names) {
  Tensors past;
  for (const std::string& name : names) past.push_back({name, Tensor::f32({1, 16, 0, 64}, {})});
  return past;
}

// Moves the cache tensors out of the outputs and gives them their input names again, ready for the
// next step. The outputs must not be used for these tensors afterwards.
vl::Result<Tensors, Error> take_present(const std::vector<std::string>& names, Tensors& outputs) {
  Tensors next;
  for (const std::string& name : names) {
    auto present = find_output(outputs, present_name(name));
    if (!present) return vl::Err(Error{fill("no {} from the model", name), {}});
    next.push_back({name, std::move(**present)});
  }
  return next;
}

// Bounds the steps when the model never chooses the end token: 5 characters allow 160 tokens, an
// empty text 120.
std::uint64_t token_limit(std::string_view text) { return 8 * vl::unicode::scalar_count(text) + 120; }

// Picks the highest logit after weakening tokens already generated, and changes the logits in
// place. The penalty applies once per occurrence, so a positive logit of a token seen twice is
// divided twice. On a tie the lowest index wins; empty logits give 0.
std::int64_t choose_token(std::span<float> logits, std::span<const std::int64_t> generated) {
  const auto v = static_cast<std::int64_t>(logits.size());
  for (std::int64_t t : generated) {
    if (t < 0 || t >= v) continue;
    float& x = logits[static_cast<std::size_t>(t)];
    // Negative logits are multiplied, because dividing them by a penalty above 1 would raise them.
    x = x < 0 ? x * kRepetitionPenalty : x / kRepetitionPenalty;
  }
  std::int64_t best = 0;
  float best_value = std::numeric_limits<float>::lowest();
  for (std::int64_t i = 0; i < v; ++i) {
    if (logits[static_cast<std::size_t>(i)] > best_value) {
      best_value = logits[static_cast<std::size_t>(i)];
      best = i;
    }
  }
  return best;
}

vl::Result<std::vector<float>, Error> CloneEngine::generate(const SpeakerEncoding& speaker, std::string_view text,
                                                            const std::function<void(std::uint64_t)>& progress) const {
  const std::vector<std::int64_t> ids = tokenizer_.encode(text);
  // The prompt is the speaker's audio features followed by the text embeddings, and u is its
  // number of rows.
  std::vector<float> embeds = speaker.audio_features;
  auto text_embeds = embed_tokens(ids);
  if (!text_embeds) return vl::Err(text_embeds.error());
  embeds.insert(embeds.end(), text_embeds->begin(), text_embeds->end());
  std::int64_t u = static_cast<std::int64_t>(embeds.size()) / kHiddenWidth;

  // The start token is here for the repetition penalty. It is not embedded, and the speech tokens
  // below begin after it.
  std::vector<std::int64_t> generated = {kStartOfSpeech};
  {
    // Held for the whole loop, so a second reading waits until this one has chosen its tokens. It
    // is released before the decoder runs.
    std::lock_guard lm_lock(language_model_.lock);
    InferenceSession& lm = *language_model_.session;
    const std::vector<std::string> names = cache_names(lm);
    Tensors cache = empty_past(names);
    const std::uint64_t limit = token_limit(text);
    std::int64_t p = 0;
    std::uint64_t steps = 0;
    // p counts the positions already in the cache and u the new ones. With a prompt of 50 rows,
    // the first step has positions 0 to 49 and a mask of 50; the second has position 50 and a mask
    // of 51.
    while (steps < limit) {
      std::vector<std::int64_t> positions(static_cast<std::size_t>(u));
      for (std::int64_t i = 0; i < u; ++i) positions[static_cast<std::size_t>(i)] = p + i;
      Tensors inputs;
      // The move empties embeds, and the cache is moved below as well; both are filled again
      // before the next step.
      inputs.push_back({"inputs_embeds", Tensor::f32({1, u, kHiddenWidth}, std::move(embeds))});
      inputs.push_back({"attention_mask", Tensor::i64({1, p + u}, std::vector<std::int64_t>(static_cast<std::size_t>(p + u), 1))});
      inputs.push_back({"position_ids", Tensor::i64({1, u}, std::move(positions))});
      for (NamedTensor& c : cache) inputs.push_back(std::move(c));
      auto outputs = lm.run(inputs);
      ++steps;
      if (!outputs) return vl::Err(outputs.error());

      auto logits_tensor = find_output(*outputs, "logits");
      if (!logits_tensor) return vl::Err(logits_tensor.error());
      const Tensor& logits = **logits_tensor;
      if (logits.type != ElementType::Float32) return vl::Err(Error{"the output logits is not a tensor of 32-bit floats", {}});
      if (logits.shape.size() < 3) return vl::Err(Error{"the output logits has fewer than three dimensions", {}});
      const auto vocab = static_cast<std::size_t>(std::max<std::int64_t>(logits.shape[2], 0));
      // Only the row of the last new position predicts the next token. The check below keeps the
      // copy inside the values when the shape promises more than there are.
      const std::size_t row_start = static_cast<std::size_t>(u - 1) * vocab;
      if (row_start + vocab > logits.floats.size()) return vl::Err(Error{"the output logits is shorter than its shape", {}});
      std::vector<float> row(logits.floats.begin() + static_cast<std::ptrdiff_t>(row_start),
                             logits.floats.begin() + static_cast<std::ptrdiff_t>(row_start + vocab));
      const std::int64_t token = choose_token(row, generated);
      generated.push_back(token);
      // Reports the tokens chosen so far, the end token included but not the start token.
      if (progress) progress(generated.size() - 1);
      if (token == kEndOfSpeech) break;

      auto present = take_present(names, *outputs);
      if (!present) return vl::Err(present.error());
      cache = std::move(*present);
      const std::int64_t one[] = {token};
      auto next = embed_tokens(one);
      if (!next) return vl::Err(next.error());
      embeds = std::move(*next);
      p += u;
      u = 1;
      // Reached only when the last allowed token was not the end token. The tokens chosen until
      // then are still spoken.
      if (steps == limit) spdlog::warn("vl_tts::clone: my voice: reading stopped after {} tokens", limit);
    }
  }

  // The decoder gets the tokens of the speaker's recording first, then the generated ones without
  // start and end, then three tail tokens.
  std::vector<std::int64_t> speech_tokens = speaker.audio_tokens;
  for (std::size_t i = 1; i < generated.size(); ++i)
    if (generated[i] != kEndOfSpeech) speech_tokens.push_back(generated[i]);
  speech_tokens.insert(speech_tokens.end(), 3, kSpeechTail);

  // Counted before the move below, since the order in which the arguments are evaluated is not
  // fixed.
  const auto token_count = static_cast<std::int64_t>(speech_tokens.size());
  // The speaker's values are copied, so one SpeakerEncoding can serve many readings.
  const NamedTensor inputs[] = {
      {"speech_tokens", Tensor::i64({1, token_count}, std::move(speech_tokens))},
      {"speaker_embeddings", Tensor::f32({1, kSpeakerEmbeddingWidth}, speaker.speaker_embeddings)},
      {"speaker_features",
       Tensor::f32({1, static_cast<std::int64_t>(speaker.speaker_features_frames), kSpeakerFeatureWidth},
                   speaker.speaker_features)},
  };
  std::lock_guard lock(conditional_decoder_.lock);
  auto outputs = conditional_decoder_.session->run(inputs);
  if (!outputs) return vl::Err(outputs.error());
  return take_floats(*outputs, "waveform");
}

vl::Result<std::shared_ptr<CloneEngine>, Error> engine(const fs::path& dir) {
  static EngineSlot<CloneEngine> slot;
  return slot.get(dir);
}

// Builds the path without checking that the folder exists; empty when the models folder is
// unknown.
std::optional<fs::path> model_dir() {
  auto models = vl::models_dir();
  if (!models) return std::nullopt;
  return *models / "chatterbox-turbo-q4";
}

}  // namespace vl_tts::clone

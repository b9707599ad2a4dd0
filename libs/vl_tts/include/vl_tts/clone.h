#pragma once
// The voice-clone engine: the user's own voice read on the device by four ONNX models (speech
// encoder, token embedding, language model with a key/value cache, conditional decoder) and
// the byte-pair tokenizer, with greedy decoding.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vl_core/result.h"
#include "vl_tts/bpe.h"
#include "vl_tts/error.h"
#include "vl_tts/session.h"

namespace vl_tts::clone {

inline constexpr std::int64_t kHiddenWidth = 1024;
inline constexpr std::int64_t kStartOfSpeech = 6561;
inline constexpr std::int64_t kEndOfSpeech = 6562;
inline constexpr std::int64_t kSpeechTail = 4299;  // appended three times after the speech
inline constexpr float kRepetitionPenalty = 1.2f;
inline constexpr std::int64_t kSpeakerEmbeddingWidth = 192;
inline constexpr std::int64_t kSpeakerFeatureWidth = 80;

// What the models need of the user's reference recording; made once per reading job.
struct SpeakerEncoding {
  std::vector<std::int64_t> audio_tokens;
  std::vector<float> speaker_embeddings;
  std::uint64_t audio_features_frames = 0;
  std::vector<float> audio_features;
  std::uint64_t speaker_features_frames = 0;
  std::vector<float> speaker_features;
};

// The four sessions, each behind its own lock. Runs take language_model before embed_tokens.
struct Sessions {
  std::unique_ptr<InferenceSession> speech_encoder;
  std::unique_ptr<InferenceSession> embed_tokens;
  std::unique_ptr<InferenceSession> language_model;
  std::unique_ptr<InferenceSession> conditional_decoder;
};

class CloneEngine {
 public:
  CloneEngine(std::filesystem::path dir, bpe::Tokenizer tokenizer, Sessions sessions);

  // Reads tokenizer.json and onnx/<name>_q4.onnx of the four models from the folder.
  static vl::Result<std::shared_ptr<CloneEngine>, Error> load(const std::filesystem::path& dir);

  // 1024 floats per id, row after row.
  vl::Result<std::vector<float>, Error> embed_tokens(std::span<const std::int64_t> ids) const;
  // Mono 24 kHz samples of the reference recording (the engine checks no length).
  vl::Result<SpeakerEncoding, Error> encode_speaker(std::span<const float> samples) const;
  // One chunk of text in the speaker's voice, untrimmed. `progress` gets the number of tokens
  // produced so far after each step, on this thread, while the language model is locked.
  vl::Result<std::vector<float>, Error> generate(const SpeakerEncoding& speaker, std::string_view text,
                                                 const std::function<void(std::uint64_t)>& progress) const;

  const std::filesystem::path& dir() const { return dir_; }
  const bpe::Tokenizer& tokenizer() const { return tokenizer_; }
  // The intra-op thread count of each session, in load order (0 for sessions of other kinds).
  std::vector<int> intra_op_threads() const;

 private:
  struct Locked {
    std::unique_ptr<InferenceSession> session;
    mutable std::mutex lock;
  };

  bpe::Tokenizer tokenizer_;
  std::filesystem::path dir_;
  Locked speech_encoder_;
  Locked embed_tokens_;
  Locked language_model_;
  Locked conditional_decoder_;
};

// The engine of the folder, loaded once while the same folder keeps being asked for; a failed
// load leaves the cached engine in place.
vl::Result<std::shared_ptr<CloneEngine>, Error> engine(const std::filesystem::path& dir);

// The speech models folder joined with "chatterbox-turbo-q4"; none without a models folder.
std::optional<std::filesystem::path> model_dir();

// The language model's cache inputs ("past_key_values...") in input order.
std::vector<std::string> cache_names(const InferenceSession& language_model);
// An empty float tensor [1, 16, 0, 64] for every cache input.
Tensors empty_past(const std::vector<std::string>& names);
// The "present..." output of every cache input, moved out of a run's outputs.
vl::Result<Tensors, Error> take_present(const std::vector<std::string>& names, Tensors& outputs);

// The token limit of one call: 8 per character of the text, plus 120.
std::uint64_t token_limit(std::string_view text);
// Greedy choice after the repetition penalty over the tokens so far (applied once per
// occurrence): the first index of the largest value; NaN is never chosen.
std::int64_t choose_token(std::span<float> logits, std::span<const std::int64_t> generated);

}  // namespace vl_tts::clone

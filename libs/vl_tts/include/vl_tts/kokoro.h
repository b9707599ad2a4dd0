#pragma once
// The stock-voice engine: the Kokoro-82M voice model run through ONNX Runtime, fed with
// phonemes from the English rules and dictionaries, reading a script into 24 kHz speech with
// the time of every word.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "vl_core/result.h"
#include "vl_tts/error.h"
#include "vl_tts/kokoro_files.h"
#include "vl_tts/lexicon.h"
#include "vl_tts/session.h"
#include "vl_tts/speech.h"

namespace vl_tts::kokoro {

inline constexpr std::size_t kStyleWidth = 256;
inline constexpr std::size_t kSentenceGapSamples = 5280;   // 220 ms after every chunk
inline constexpr std::size_t kParagraphGapSamples = 5520;  // 230 ms more before a paragraph

// The model's token id of each phoneme character; id 0 marks both ends of a sequence.
const std::unordered_map<char32_t, std::int64_t>& phoneme_ids();

// Immutable after load; synthesis from several threads runs the model one call at a time.
class KokoroEngine {
 public:
  KokoroEngine(std::filesystem::path dir, g2p::Lexicon lexicon, std::unique_ptr<InferenceSession> session);

  // Reads us_gold.json, us_silver.json and model.onnx from the folder.
  static vl::Result<std::shared_ptr<KokoroEngine>, Error> load(const std::filesystem::path& dir);

  // Reads the text with the voice's style file; the speed goes to the model unchanged.
  vl::Result<Speech, Error> synthesize(std::string_view text, const KokoroVoice& voice, float speed) const;

  const std::filesystem::path& dir() const { return dir_; }
  const g2p::Lexicon& lexicon() const { return lexicon_; }
  // The intra-op thread count the model's session was opened with (0 for other sessions).
  int intra_op_threads() const;

 private:
  vl::Result<std::vector<float>, Error> run_model(std::vector<std::int64_t> ids, std::span<const float> style,
                                                  float speed) const;

  std::filesystem::path dir_;
  g2p::Lexicon lexicon_;
  mutable std::mutex session_lock_;
  std::unique_ptr<InferenceSession> session_;
};

// The engine of the folder, loaded at most once while the same folder keeps being asked for;
// a failed load leaves the cached engine in place.
vl::Result<std::shared_ptr<KokoroEngine>, Error> engine(const std::filesystem::path& dir);

}  // namespace vl_tts::kokoro

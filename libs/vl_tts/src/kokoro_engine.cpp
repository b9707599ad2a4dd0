/*
 * Speaks a script with the Kokoro model and reports when each word is heard. engine() shares one
 * loaded engine, whose load() reads the two dictionaries and opens the model. synthesize() goes
 * from paragraphs to sentences to phoneme chunks, runs the model once per chunk, and appends
 * trimmed audio, word times and a pause to one Speech. At the end it removes the last pause and
 * levels the whole. Callers may share an engine because model runs take a lock.
 */
#include "vl_tts/kokoro.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine_slot.h"
#include "read_file.h"
#include "utf32.h"
#include "vl_core/unicode.h"
#include "vl_tts/g2p.h"
#include "vl_tts/ort.h"
#include "vl_tts/sentences.h"

namespace vl_tts::kokoro {
namespace {

namespace fs = std::filesystem;

// The model's phoneme vocabulary: code point and token id.
constexpr std::pair<char32_t, std::int64_t> kPhonemeTable[] = {
    {0x003B, 1}, {0x003A, 2}, {0x002C, 3}, {0x002E, 4}, {0x0021, 5}, {0x003F, 6},
    {0x2014, 9}, {0x2026, 10}, {0x0022, 11}, {0x0028, 12}, {0x0029, 13}, {0x201C, 14},
    {0x201D, 15}, {0x0020, 16}, {0x0303, 17}, {0x02A3, 18}, {0x02A5, 19}, {0x02A6, 20},
    {0x02A8, 21}, {0x1D5D, 22}, {0xAB67, 23}, {0x0041, 24}, {0x0049, 25}, {0x004F, 31},
    {0x0051, 33}, {0x0053, 35}, {0x0054, 36}, {0x0057, 39}, {0x0059, 41}, {0x1D4A, 42},
    {0x0061, 43}, {0x0062, 44}, {0x0063, 45}, {0x0064, 46}, {0x0065, 47}, {0x0066, 48},
    {0x0068, 50}, {0x0069, 51}, {0x006A, 52}, {0x006B, 53}, {0x006C, 54}, {0x006D, 55},
    {0x006E, 56}, {0x006F, 57}, {0x0070, 58}, {0x0071, 59}, {0x0072, 60}, {0x0073, 61},
    {0x0074, 62}, {0x0075, 63}, {0x0076, 64}, {0x0077, 65}, {0x0078, 66}, {0x0079, 67},
    {0x007A, 68}, {0x0251, 69}, {0x0250, 70}, {0x0252, 71}, {0x00E6, 72}, {0x03B2, 75},
    {0x0254, 76}, {0x0255, 77}, {0x00E7, 78}, {0x0256, 80}, {0x00F0, 81}, {0x02A4, 82},
    {0x0259, 83}, {0x025A, 85}, {0x025B, 86}, {0x025C, 87}, {0x025F, 90}, {0x0261, 92},
    {0x0265, 99}, {0x0268, 101}, {0x026A, 102}, {0x029D, 103}, {0x026F, 110}, {0x0270, 111},
    {0x014B, 112}, {0x0273, 113}, {0x0272, 114}, {0x0274, 115}, {0x00F8, 116}, {0x0278, 118},
    {0x03B8, 119}, {0x0153, 120}, {0x0279, 123}, {0x027E, 125}, {0x027B, 126}, {0x0281, 128},
    {0x027D, 129}, {0x0282, 130}, {0x0283, 131}, {0x0288, 132}, {0x02A7, 133}, {0x028A, 135},
    {0x028B, 136}, {0x028C, 138}, {0x0263, 139}, {0x0264, 140}, {0x03C7, 142}, {0x028E, 143},
    {0x0292, 147}, {0x0294, 148}, {0x02C8, 156}, {0x02CC, 157}, {0x02D0, 158}, {0x02B0, 162},
    {0x02B2, 164}, {0x2193, 169}, {0x2192, 171}, {0x2197, 172}, {0x2198, 173}, {0x1D7B, 177},
};
// A row lost or added by accident while editing the table stops the build.
static_assert(std::size(kPhonemeTable) == 114);

constexpr std::size_t kStyleRowBytes = kStyleWidth * sizeof(float);
constexpr float kPeak = 0.89f;

// The paragraphs of a script: split at every blank line ("\n\n" exactly), trimmed, never empty.
std::vector<std::string_view> paragraphs(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t begin = 0;
  while (true) {
    const std::size_t at = text.find("\n\n", begin);
    // The pieces are views into the script, so the script must outlive them. Longer runs of
    // newlines give empty pieces, which are dropped.
    const std::string_view piece = vl::unicode::trim(text.substr(begin, at == std::string_view::npos ? std::string_view::npos : at - begin));
    if (!piece.empty()) out.push_back(piece);
    if (at == std::string_view::npos) break;
    begin = at + 2;
  }
  return out;
}

}  // namespace

const std::unordered_map<char32_t, std::int64_t>& phoneme_ids() {
  // Built once, even with several threads calling, and never freed, so the reference stays valid
  // during program exit.
  static const auto* ids = new std::unordered_map<char32_t, std::int64_t>(std::begin(kPhonemeTable), std::end(kPhonemeTable));
  return *ids;
}

KokoroEngine::KokoroEngine(fs::path dir, g2p::Lexicon lexicon, std::unique_ptr<InferenceSession> session)
    : dir_(std::move(dir)), lexicon_(std::move(lexicon)), session_(std::move(session)) {}

// Reads the dictionaries before touching the model, so a missing small file is reported without
// the cost of loading the large one.
vl::Result<std::shared_ptr<KokoroEngine>, Error> KokoroEngine::load(const fs::path& dir) {
  auto gold = read_whole_file(dir / "us_gold.json");
  if (!gold) return vl::Err(Error{"reading us_gold.json", gold.error()});
  auto silver = read_whole_file(dir / "us_silver.json");
  if (!silver) return vl::Err(Error{"reading us_silver.json", silver.error()});
  auto lexicon = g2p::Lexicon::from_json(*gold, *silver);
  if (!lexicon) return vl::Err(lexicon.error());
  // Builds the table now rather than during the first synthesis.
  phoneme_ids();

  auto env = ort_environment();
  if (!env) return vl::Err(env.error());
  const int threads = stock_voice_threads(std::thread::hardware_concurrency());
  // Gives failures of the options and of the session the same message; an environment error passes
  // through as it is.
  auto model_error = [](const Error& e) { return vl::Err(Error{fill("loading the voice model: {}", e.message), {}}); };
  auto options = OrtOptions::create(*env);
  if (!options) return model_error(options.error());
  if (auto set = options->set_intra_op_threads(threads); !set) return model_error(set.error());
  auto session = ort_session_from_model(dir, *options);
  if (!session) return model_error(session.error());
  return std::make_shared<KokoroEngine>(dir, std::move(*lexicon), std::move(*session));
}

int KokoroEngine::intra_op_threads() const { return session_intra_op_threads(*session_); }

vl::Result<std::vector<float>, Error> KokoroEngine::run_model(std::vector<std::int64_t> ids,
                                                              std::span<const float> style, float speed) const {
  // Taken before ids is moved into the tensor, since the size is unreliable afterwards.
  const auto count = static_cast<std::int64_t>(ids.size());
  const NamedTensor inputs[] = {
      {"input_ids", Tensor::i64({1, count}, std::move(ids))},
      {"style", Tensor::f32({1, static_cast<std::int64_t>(kStyleWidth)}, {style.begin(), style.end()})},
      {"speed", Tensor::f32({1}, {speed})},
  };
  // Lets one run at a time use the session. The tensors are built before the lock, which is held
  // until the waveform has been taken out.
  std::lock_guard lock(session_lock_);
  auto outputs = session_->run(inputs);
  if (!outputs) return vl::Err(outputs.error());
  return take_floats(*outputs, "waveform");
}

// Reads the voice file anew on each call. Any failed chunk ends the call with its error, and the
// audio made so far is discarded.
vl::Result<Speech, Error> KokoroEngine::synthesize(std::string_view text, const KokoroVoice& voice, float speed) const {
  const fs::path style_path = dir_ / "voices" / (std::string(voice.id) + ".bin");
  auto style_bytes = read_whole_file(style_path);
  if (!style_bytes) return vl::Err(Error{fill("reading {}", style_path.string()), style_bytes.error()});
  // The file must hold a whole number of style rows, at least one; last_row below would wrap
  // around for an empty file.
  if (style_bytes->empty() || style_bytes->size() % kStyleRowBytes != 0)
    return vl::Err(Error{fill("{} is not a voice file", style_path.string()), {}});
  std::vector<float> styles(style_bytes->size() / sizeof(float));
  std::memcpy(styles.data(), style_bytes->data(), style_bytes->size());  // little-endian floats, as stored
  const std::size_t last_row = style_bytes->size() / kStyleRowBytes - 1;

  Speech speech;
  const auto& ids_of = phoneme_ids();
  bool first_paragraph = true;
  for (std::string_view paragraph : paragraphs(text)) {
    // Comes on top of the sentence gap that already follows the previous chunk.
    if (!first_paragraph) speech.samples.insert(speech.samples.end(), kParagraphGapSamples, 0.0f);
    first_paragraph = false;
    for (const std::string& sentence : split_sentences(paragraph)) {
      for (PhonemeText& chunk : chunk_phonemes(g2p::phonemize(lexicon_, sentence))) {
        if (chunk.phonemes.empty()) continue;
        const std::u32string chars = to_chars(chunk.phonemes);
        // Id 0 opens and closes the sequence. Characters missing from the table are skipped, so
        // there may be fewer ids than characters.
        std::vector<std::int64_t> ids = {0};
        for (char32_t c : chars)
          if (auto it = ids_of.find(c); it != ids_of.end()) ids.push_back(it->second);
        ids.push_back(0);
        // Counts the ids between the two zeros. The style row depends on that length: 10 ids use
        // row 9, none use row 0, and lengths beyond the file use its last row.
        const std::size_t n = ids.size() - 2;
        const std::size_t row = std::min(n == 0 ? 0 : n - 1, last_row);

        auto waveform = run_model(std::move(ids), std::span(styles).subspan(row * kStyleWidth, kStyleWidth), speed);
        if (!waveform) return vl::Err(waveform.error());
        TrimmedAudio trimmed = trim_silence(std::move(*waveform));

        // Must be measured before this chunk's samples are appended, since it is the chunk's start
        // in the whole audio.
        const double offset_ms = static_cast<double>(speech.samples.size()) * 1000.0 / kSampleRate;
        // Uses all characters, including those without an id, because the word spans were counted
        // that way.
        const auto span_chars = static_cast<double>(std::max<std::size_t>(chars.size(), 1));
        const double span = trimmed.speech_end_ms - trimmed.speech_start_ms;
        // Spreads the words evenly over the heard part by character position. With speech from 100
        // to 1100 ms and 20 characters, a word at 5 to 10 runs from 350 to 600 ms, plus the
        // offset.
        for (PhonemeWord& w : chunk.words) {
          speech.words.push_back({std::move(w.text),
                                  trimmed.speech_start_ms + static_cast<double>(w.start) * span / span_chars + offset_ms,
                                  trimmed.speech_start_ms + static_cast<double>(w.end) * span / span_chars + offset_ms});
        }
        speech.samples.insert(speech.samples.end(), trimmed.samples.begin(), trimmed.samples.end());
        speech.samples.insert(speech.samples.end(), kSentenceGapSamples, 0.0f);
      }
    }
  }
  if (speech.words.empty()) return vl::Err(Error{"there is nothing to say in the text", {}});

  // Decided before the resize that cuts the final gap, because the length afterwards no longer
  // tells the same thing.
  const bool had_speech = speech.samples.size() > kSentenceGapSamples;
  speech.samples.resize(speech.samples.size() > kSentenceGapSamples ? speech.samples.size() - kSentenceGapSamples : 0);
  if (had_speech) {
    float peak = 0;
    for (float x : speech.samples)
      if (std::fabs(x) > peak) peak = std::fabs(x);  // NaN never compares greater
    // The floor avoids dividing by zero on silent audio. A peak of 0.445 gives a gain of 2.
    const float gain = kPeak / std::max(peak, 0.000001f);
    for (float& x : speech.samples) x *= gain;
  }
  return speech;
}

// Asking for another folder replaces the cached engine once the new one has loaded.
vl::Result<std::shared_ptr<KokoroEngine>, Error> engine(const fs::path& dir) {
  static EngineSlot<KokoroEngine> slot;
  return slot.get(dir);
}

}  // namespace vl_tts::kokoro

/*
 * Reads text in the user's cloned voice and estimates when each word is spoken. The recording is
 * encoded once into a speaker, then the text is taken apart into paragraphs, sentences and chunks,
 * and each chunk is generated, trimmed and appended with a pause. Word times are shifted by the
 * audio already gathered, and the loudness is set once at the end. Progress is measured in
 * characters, with tokens filling in while a chunk is under way.
 */
#include "vl_services/read_with_my_voice.h"

#include "vl_core/unicode.h"
#include "vl_services/model_sets.h"
#include "vl_tts/clone.h"
#include "vl_tts/clone_chunks.h"
#include "vl_tts/sentences.h"

#include <algorithm>
#include <cmath>

namespace vl_services::narration {
namespace {

// An estimate used for progress alone: a chunk of 100 characters is expected to take 150 tokens.
constexpr double kTokensPerCharacter = 1.5;
constexpr double kChunkProgressCap = 0.98;

// The views point into text, which must outlive them. Empty paragraphs are kept, so "a\n\n\n\nb"
// gives "a", "" and "b"; the reading loop skips the empty one.
std::vector<std::string_view> paragraphs(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find("\n\n", at);
    out.push_back(vl::unicode::trim(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at)));
    if (next == std::string_view::npos) return out;
    at = next + 2;
  }
}

void normalise(std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples)
    if (!std::isnan(s)) peak = std::max(peak, std::abs(s));
  // The floor of 1e-6 keeps the gain finite for silent audio. A peak of 0.5 gives a gain of twice
  // kReadingPeak.
  const float gain = kReadingPeak / std::max(peak, 1e-6f);
  for (float& s : samples) s *= gain;
}

}  // namespace

// With a chunk of 100 characters, 50 before it and 200 in all, 75 tokens give a share of 0.5 and a
// result of 0.5. From 147 tokens on the share stays at 0.98, giving 0.74, until the finished chunk
// is reported as 0.75. total_chars must not be zero.
double reading_fraction(std::size_t chunk_chars, std::size_t chars_before, std::size_t total_chars,
                        std::uint64_t tokens) {
  const double c = static_cast<double>(chunk_chars);
  const double share = std::min(static_cast<double>(tokens) / (kTokensPerCharacter * c), kChunkProgressCap);
  return (share * c + static_cast<double>(chars_before)) / static_cast<double>(total_chars);
}

vl::Result<vl_tts::Speech, std::string> read_with_my_voice(std::string_view text, std::span<const float> reference,
                                                          const std::atomic<bool>& cancel,
                                                          const std::function<void(float)>& progress) {
  auto folder = download_clone_models(cancel, {});
  if (!folder) return vl::Err(folder.error());
  auto engine = vl_tts::clone::engine(*folder);
  if (!engine) return vl::Err(engine.error().text());
  if (reference.size() < kShortestReference)
    return vl::Err(std::string("the recording of your voice is too short (at least 5 s)"));
  auto speaker = (*engine)->encode_speaker(reference.first(std::min(reference.size(), kReferenceUsed)));
  if (!speaker) return vl::Err(speaker.error().text());

  std::size_t total = 0;
  for (std::string_view p : paragraphs(text))
    for (const std::string& sentence : vl_tts::split_sentences(p)) total += vl::unicode::scalar_count(sentence);
  // Text without sentences would leave zero here, and the fractions divide by this total.
  total = std::max<std::size_t>(total, 1);
  auto report = [&](double fraction) {
    if (progress) progress(static_cast<float>(fraction));
  };
  report(0);

  vl_tts::Speech speech;
  std::size_t done = 0;
  bool first_paragraph = true;
  for (std::string_view p : paragraphs(text)) {
    if (p.empty()) continue;
    // The pause goes between spoken paragraphs only, so several blank lines in a row add one
    // pause.
    if (!first_paragraph) speech.samples.insert(speech.samples.end(), kParagraphPause, 0.0f);
    first_paragraph = false;
    for (const std::string& sentence : vl_tts::split_sentences(p))
      for (const std::string& chunk : vl_tts::clone::split_chunks(sentence)) {
        if (cancel.load()) return vl::Err(std::string("cancelled"));
        const std::size_t c = vl::unicode::scalar_count(chunk);
        auto generated = (*engine)->generate(*speaker, chunk,
                                             [&](std::uint64_t n) { report(reading_fraction(c, done, total, n)); });
        if (!generated) return vl::Err(generated.error().text());
        done += c;
        report(static_cast<double>(done) / total);
        vl_tts::TrimmedAudio trimmed = vl_tts::trim_silence(std::move(*generated));
        // Must be taken before this chunk's samples are appended, since the estimated times count
        // from the chunk's own start.
        const double offset_ms = speech.samples.size() * 1000.0 / vl_tts::kSampleRate;
        for (vl_tts::SpeechWord w :
             vl_tts::clone::estimate_word_times(chunk, trimmed.speech_start_ms, trimmed.speech_end_ms)) {
          w.start_ms += offset_ms;
          w.end_ms += offset_ms;
          speech.words.push_back(std::move(w));
        }
        speech.samples.insert(speech.samples.end(), trimmed.samples.begin(), trimmed.samples.end());
        speech.samples.insert(speech.samples.end(), kChunkPause, 0.0f);
      }
  }
  if (speech.words.empty()) return vl::Err(std::string("there is nothing to say in the text"));
  // Each chunk leaves a pause behind it; the one after the last chunk is cut off so that the
  // reading does not end in added silence.
  speech.samples.resize(speech.samples.size() >= kChunkPause ? speech.samples.size() - kChunkPause : 0);
  // One gain for the whole reading keeps the chunks' loudness relative to each other.
  if (!speech.samples.empty()) normalise(speech.samples);
  return speech;
}

}  // namespace vl_services::narration

#pragma once
// What every reading produces: mono samples at 24,000 per second and the time of each word.

#include <string>
#include <vector>

namespace vl_tts {

inline constexpr int kSampleRate = 24000;

struct SpeechWord {
  std::string text;     // the word as written in the script
  double start_ms = 0;  // from the first sample of the take
  double end_ms = 0;
  friend bool operator==(const SpeechWord&, const SpeechWord&) = default;
};

struct Speech {
  std::vector<float> samples;
  std::vector<SpeechWord> words;  // in reading order
};

// Samples with their quiet start and end cut off. Both times are milliseconds from the first
// kept sample to the first and to the last loud sample.
struct TrimmedAudio {
  std::vector<float> samples;
  double speech_start_ms = 0;
  double speech_end_ms = 0;
};

}  // namespace vl_tts

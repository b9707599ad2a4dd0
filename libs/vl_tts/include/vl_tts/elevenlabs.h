#pragma once
// Takes read by the backend's voice service: raw 16-bit little-endian mono PCM and the timing
// of every character, turned into the same Speech that the on-device voices produce.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vl_core/result.h"
#include "vl_tts/error.h"
#include "vl_tts/speech.h"

namespace vl_json {
class Value;
}

namespace vl_tts::elevenlabs {

struct Alignment {
  std::vector<std::string> characters;
  std::vector<double> character_start_times_seconds;
  std::vector<double> character_end_times_seconds;

  // Never fails: a wrong shape gives empty lists, odd elements become "" or 0.
  static Alignment from_json(const vl_json::Value& value);
};

// Samples scaled to a peak of 0.89, and the words of the alignment.
vl::Result<Speech, Error> decode_audio(std::span<const std::uint8_t> pcm, const Alignment& alignment);
// Words split at white space; each kana or ideograph is a word of its own, and CJK punctuation
// joins the word before it.
std::vector<SpeechWord> word_times(const Alignment& alignment);

}  // namespace vl_tts::elevenlabs

#pragma once
// Script chunks for the voice clone, which reads at most 300 characters at a time and gives no
// word timing of its own.

#include <string>
#include <string_view>
#include <vector>

#include "vl_tts/speech.h"

namespace vl_tts::clone {

// Cuts a sentence of more than 300 characters at the word boundary nearest its middle (a cut
// after ',' or ';' counts four times closer), again and again. Cut parts have single spaces
// between words. A single word longer than 300 characters stays one chunk.
std::vector<std::string> split_chunks(std::string_view text);

// Spreads the words over [start, end] by length, each word counted with one following space.
std::vector<SpeechWord> estimate_word_times(std::string_view text, double start, double end);

}  // namespace vl_tts::clone

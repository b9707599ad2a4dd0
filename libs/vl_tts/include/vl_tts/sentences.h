#pragma once
// Shaping of every on-device model run: sentences of a paragraph, chunks of a long phoneme
// line, and the quiet ends cut off a model's output.

#include <string>
#include <string_view>
#include <vector>

#include "vl_tts/g2p.h"
#include "vl_tts/speech.h"

namespace vl_tts {

// Ends a sentence at '.', '!' or '?' followed by white space, a straight or closing double
// quote, or the end of the text. Line feeds become spaces; no sentence is empty.
std::vector<std::string> split_sentences(std::string_view text);

// Cuts a line of more than 400 phoneme characters at the word boundary nearest its middle (a
// cut after a comma counts four times closer), again and again. A single word stays whole.
std::vector<PhonemeText> chunk_phonemes(PhonemeText text);

// Keeps 30 ms before the first sample louder than 0.001 and about 60 ms after the last one.
TrimmedAudio trim_silence(std::vector<float> samples);

}  // namespace vl_tts

#pragma once
// Numbers read as English words: cardinals up to the 64-bit limit, decimals, years, clock
// times, ordinals, plurals, percent and multiplication signs, with a digit-by-digit fallback.
// Tens and units are joined with a hyphen ("twenty-one").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl_tts::g2p {

using Words = std::vector<std::string>;

// A lower-cased word token that begins with an ASCII digit ("21st", "1990s", "10:30pm").
Words number_token_words(std::string_view token);
// Digits, possibly with '.', ',' or ':'.
Words number_words(std::string_view digits);
Words cardinal_words(std::uint64_t n);
// 0 to 99 as one word ("forty-two").
std::string two_digit_words(unsigned n);

}  // namespace vl_tts::g2p

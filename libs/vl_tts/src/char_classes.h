#pragma once
// Unicode character properties that the text rules of speech synthesis test (ICU underneath).

#include "vl_core/unicode.h"

namespace vl_tts::chars {

inline bool is_alphanumeric(char32_t c) { return vl::unicode::is_alphabetic(c) || vl::unicode::is_number(c); }
bool is_uppercase(char32_t c);
bool is_lowercase(char32_t c);
inline bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace vl_tts::chars

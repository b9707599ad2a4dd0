#pragma once
// Unicode character properties that the text rules of speech synthesis test (ICU underneath).

namespace vl_tts::chars {

bool is_alphabetic(char32_t c);  // ASCII letters and the Alphabetic property
bool is_numeric(char32_t c);     // ASCII digits and the categories Nd, Nl and No
inline bool is_alphanumeric(char32_t c) { return is_alphabetic(c) || is_numeric(c); }
bool is_uppercase(char32_t c);
bool is_lowercase(char32_t c);
inline bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace vl_tts::chars

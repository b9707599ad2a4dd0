#pragma once
// Unicode text helpers over UTF-8 strings (ICU underneath). Invalid UTF-8 sequences count and
// convert as U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace vl::unicode {

// Full (not simple) lower-casing in the root locale: "İ" becomes "i̇", "ẞ" becomes "ß".
std::string to_lower(std::string_view text);
// Full upper-casing in the root locale: "ß" becomes "SS".
std::string to_upper(std::string_view text);

// True for a code point with the White_Space property (space, tab, line breaks, NBSP, U+3000...).
bool is_white_space(char32_t c);
// True for a code point with the Alphabetic property (letters, also CJK ideographs and kana).
bool is_alphabetic(char32_t c);
// True for a number character: general category Nd, Nl or No ("7", "Ⅻ", "½").
bool is_number(char32_t c);
// `text` without White_Space characters at either end (a view into `text`).
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);

// The number of Unicode scalar values (not bytes).
std::size_t scalar_count(std::string_view text);
// The first `count` scalar values of `text` (a view into `text`).
std::string_view take_scalars(std::string_view text, std::size_t count);

// Decodes one scalar value at `pos` and advances `pos`; an invalid sequence yields U+FFFD and
// advances by one byte.
char32_t next_scalar(std::string_view text, std::size_t& pos);
// Where the last scalar value of a non-empty text begins: back over its continuation bytes
// (0 when every byte is one).
std::size_t last_scalar_start(std::string_view text);
// The last scalar value of a non-empty text (U+FFFD for an invalid sequence).
char32_t last_scalar(std::string_view text);
// Appends the UTF-8 form of `c` (U+FFFD for a surrogate or a value past U+10FFFF).
void append_utf8(std::string& out, char32_t c);
// `bytes` as valid UTF-8, each invalid sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

}  // namespace vl::unicode

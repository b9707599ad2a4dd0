#pragma once
// A strict reading of unsigned decimal numbers, for counts and offsets written by programs
// (archive headers, ids, Content-Length, version parts).

#include <cstdint>
#include <optional>
#include <string_view>

namespace vl {

// `text` as a number when it is one or more ASCII digits and nothing else (no sign, no
// spaces; leading zeros are fine) and fits in 64 bits; otherwise none.
std::optional<std::uint64_t> parse_decimal_u64(std::string_view text);

// `text` as a decimal number: an optional sign, then digits with an optional fraction and
// exponent, and nothing else (no blanks, no "inf" or "nan"); otherwise none.
std::optional<double> parse_decimal_double(std::string_view text);

}  // namespace vl

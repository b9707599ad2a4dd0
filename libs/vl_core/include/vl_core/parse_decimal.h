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

}  // namespace vl

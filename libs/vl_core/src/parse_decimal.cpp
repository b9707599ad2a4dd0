#include "vl_core/parse_decimal.h"

#include <charconv>
#include <limits>

namespace vl {

std::optional<std::uint64_t> parse_decimal_u64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (n > (kMax - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

std::optional<double> parse_decimal_double(std::string_view text) {
  // from_chars takes no '+', and takes "inf" and "nan": both are settled here.
  const std::string_view signless = !text.empty() && (text.front() == '+' || text.front() == '-') ? text.substr(1) : text;
  if (signless.empty() || !((signless.front() >= '0' && signless.front() <= '9') || signless.front() == '.')) {
    return std::nullopt;
  }
  const std::string_view number = text.front() == '+' ? signless : text;
  double v = 0;
  const auto r = std::from_chars(number.data(), number.data() + number.size(), v);
  if (r.ec != std::errc{} || r.ptr != number.data() + number.size()) return std::nullopt;
  return v;
}

}  // namespace vl

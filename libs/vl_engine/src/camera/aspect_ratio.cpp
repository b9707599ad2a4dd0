/*
 * Reads a ratio such as "16:9" or "16/9" into width over height, about 1.78, and gives none for
 * text it can't read.
 */
#include "vl_engine/camera/aspect_ratio.h"

#include "vl_core/unicode.h"

#include <charconv>

namespace vl_engine::camera {
namespace {

// A whole text in decimal notation (optional sign, fraction and exponent).
std::optional<double> read_decimal(std::string_view text) {
  text = vl::unicode::trim(text);
  // from_chars accepts no leading plus, so one is removed here.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters make the number invalid, so "16px" is refused.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> parse_aspect_ratio(std::string_view text) {
  std::size_t split = text.find(':');
  // The slash is tried only without a colon; "4/3:2" splits at the colon and fails on "4/3".
  if (split == std::string_view::npos) split = text.find('/');
  if (split == std::string_view::npos) return std::nullopt;
  const auto left = read_decimal(text.substr(0, split));
  const auto right = read_decimal(text.substr(split + 1));
  if (!left || !right || !(*left > 0) || !(*right > 0)) return std::nullopt;
  return *left / *right;
}

}  // namespace vl_engine::camera

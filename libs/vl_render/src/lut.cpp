/*
 * Reads colour lookup tables from .cube text and builds identity tables, giving entries as RGB
 * triples with red varying fastest, then green, then blue. Text is cut into trimmed lines, and a
 * reader gathers the keywords and rows until a final step checks the row count against the
 * declared size. A 1D table leaves as a 3D one of 33 points per axis, so callers handle a single
 * shape. Failures travel back as error values, and loading from a file adds which path was being
 * read or parsed.
 */
#include "vl_render/lut.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "vl_core/unicode.h"

namespace vl_render {
namespace {

constexpr std::uint32_t kMinSize3d = 2;
constexpr std::uint32_t kMaxSize3d = 129;
constexpr std::uint32_t kResampledSize = 33;

RenderError failure(std::string message) { return RenderError{std::move(message), std::nullopt, {}}; }

// Splits at runs of Unicode white space.
std::vector<std::string_view> tokens_of(std::string_view line) {
  // The returned views point into the line's own memory, so they are valid only as long as that
  // text is.
  std::vector<std::string_view> out;
  std::size_t pos = 0, start = std::string_view::npos;
  while (pos < line.size()) {
    // Decoding moves `pos` past the character, so its first byte is kept here: a token ends before
    // the white space, not after it.
    const std::size_t at = pos;
    const char32_t c = vl::unicode::next_scalar(line, pos);
    if (vl::unicode::is_white_space(c)) {
      if (start != std::string_view::npos) out.push_back(line.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  // A token that runs to the end of the line has no white space after it to close it.
  if (start != std::string_view::npos) out.push_back(line.substr(start));
  return out;
}

std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool starts_with_ascii_letter(std::string_view s) {
  return !s.empty() && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// An unsigned 32-bit decimal integer with an optional leading "+".
vl::Result<std::uint32_t, std::string> read_unsigned(std::string_view token) {
  if (!token.empty() && token[0] == '+') token.remove_prefix(1);
  if (token.empty()) return vl::Err(std::string("cannot parse integer from empty string"));
  std::uint32_t value = 0;
  // Checking the digits first leaves overflow as the only way the conversion can fail, so
  // 4294967296 gets the "too large" message and "12x" the "invalid digit" one.
  for (char c : token) {
    if (c < '0' || c > '9') return vl::Err(std::string("invalid digit found in string"));
  }
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec == std::errc::result_out_of_range || end != token.data() + token.size()) {
    return vl::Err(std::string("number too large to fit in target type"));
  }
  return value;
}

// A 32-bit float in decimal notation (optional sign, fraction, exponent) or an infinity or
// not-a-number spelling; values beyond the float range become infinities.
vl::Result<float, std::string> read_float(std::string_view token) {
  std::string_view body = token;
  bool negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  // from_chars takes neither a "+" nor a sign before a NaN payload; reject what it would
  // accept beyond plain decimal forms (a second sign, "nan(...)").
  if (body.empty() || body[0] == '+' || body[0] == '-' || body.find('(') != std::string_view::npos) {
    return vl::Err(std::string("invalid float literal"));
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (end != body.data() + body.size() || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
    return vl::Err(std::string("invalid float literal"));
  }
  // from_chars leaves the value untouched when out of range, for overflow and underflow alike;
  // strtod tells them apart, giving infinity for 1e999 and zero or a tiny number for 1e-999.
  if (ec == std::errc::result_out_of_range) value = std::strtod(std::string(body).c_str(), nullptr);
  // A finite double beyond the float range, such as 1e39, is made infinite first, as converting it
  // directly to float is undefined behaviour.
  if (std::isfinite(value) && std::fabs(value) > FLT_MAX) value = HUGE_VAL;
  const float magnitude = static_cast<float>(value);
  return negative ? -magnitude : magnitude;
}

std::string entry_count_3d(std::uint64_t n, std::uint64_t found) {
  return "expected " + std::to_string(n * n * n) + " entries for LUT_3D_SIZE " +
         std::to_string(n) + ", found " + std::to_string(found);
}

std::string entry_count_1d(std::uint64_t n, std::uint64_t found) {
  return "expected " + std::to_string(n) + " entries for LUT_1D_SIZE " + std::to_string(n) +
         ", found " + std::to_string(found);
}

// Resamples a 1D table of n entries into a 3D table of 33 points per axis.
std::vector<float> resample_1d(const std::vector<float>& table, std::uint32_t n) {
  // Each channel is resampled on its own, since a 1D table maps red, green and blue independently.
  // Needs n of at least 2, which finish() checks; below that, n - 2 would wrap around.
  float axis[kResampledSize][3];
  for (std::uint32_t i = 0; i < kResampledSize; ++i) {
    // 0.03125 is 1/32, so the 33 points span entries 0 to n - 1. With n = 5, point 9 lands at t =
    // 1.125: k = 1 and f = 0.125, which is 7/8 of entry 1 plus 1/8 of entry 2.
    const float t = static_cast<float>(i) * 0.03125f * static_cast<float>(n - 1);
    const float floor_t = std::floor(t);
    std::uint32_t k = floor_t < 0 ? 0 : static_cast<std::uint32_t>(floor_t);
    // The last point has t = n - 1; holding k at n - 2 makes f = 1, which takes the last entry
    // without reading past the table.
    k = std::min(k, n - 2);
    const float f = t - static_cast<float>(k);
    for (int c = 0; c < 3; ++c) {
      axis[i][c] = (1 - f) * table[k * 3 + c] + f * table[(k + 1) * 3 + c];
    }
  }
  std::vector<float> out;
  out.reserve(std::size_t{kResampledSize} * kResampledSize * kResampledSize * 3);
  for (std::uint32_t b = 0; b < kResampledSize; ++b) {
    for (std::uint32_t g = 0; g < kResampledSize; ++g) {
      for (std::uint32_t r = 0; r < kResampledSize; ++r) {
        // The innermost loop is red, the same order as in a 3D file's rows, so both kinds of table
        // are indexed alike.
        out.insert(out.end(), {axis[r][0], axis[g][1], axis[b][2]});
      }
    }
  }
  return out;
}

// Holds what has been read so far. Feed it each line in order through read_line, stopping at the
// first error, then call finish once; the table is not known to be complete before that.
struct CubeReader {
  Lut lut;
  std::optional<std::uint32_t> size_3d;
  std::optional<std::uint32_t> size_1d;

  std::uint64_t entry_count() const { return lut.entries.size() / 3; }

  // Takes a trimmed line that is not blank, as the first token is used without a check. Returns an
  // error, or nothing when the line was accepted or ignored.
  std::optional<RenderError> read_line(std::string_view line) {
    const std::vector<std::string_view> tokens = tokens_of(line);
    const std::string keyword = ascii_upper(tokens[0]);
    if (keyword == "TITLE") {
      // The title is cut from the line rather than from the tokens, which keeps the spaces inside
      // it; 5 is the length of the keyword.
      std::string_view title = vl::unicode::trim(line.substr(std::min<std::size_t>(5, line.size())));
      while (!title.empty() && title.front() == '"') title.remove_prefix(1);
      while (!title.empty() && title.back() == '"') title.remove_suffix(1);
      lut.title = std::string(title);
      return std::nullopt;
    }
    if (keyword == "LUT_3D_SIZE" || keyword == "LUT_1D_SIZE") {
      // Tokens after the value are ignored, and a repeated size keyword replaces the earlier
      // value. The range is not checked here but when a row arrives and again in finish().
      if (tokens.size() < 2) return failure(keyword + " without a value");
      auto value = read_unsigned(tokens[1]);
      if (!value) return failure(value.error());
      (keyword == "LUT_3D_SIZE" ? size_3d : size_1d) = *value;
      return std::nullopt;
    }
    if (keyword == "DOMAIN_MIN" || keyword == "DOMAIN_MAX") {
      std::array<float, 3> bound{};
      for (std::size_t i = 0; i < 3; ++i) {
        // A missing number takes the same path as an unreadable one, so both end in the message
        // below. The bound is stored only once all three have parsed.
        auto value = i + 1 < tokens.size() ? read_float(tokens[i + 1])
                                           : vl::Result<float, std::string>(vl::Err(std::string()));
        if (!value) return failure(keyword + " needs three numbers");
        bound[i] = *value;
      }
      (keyword == "DOMAIN_MIN" ? lut.domain_min : lut.domain_max) = bound;
      return std::nullopt;
    }
    if (starts_with_ascii_letter(tokens[0])) return std::nullopt;  // other keywords
    return read_entry(line, tokens);
  }

  // Adds one RGB row to the table, or nothing at all if any of its three numbers fails; tokens
  // beyond the third are ignored.
  std::optional<RenderError> read_entry(std::string_view line,
                                        const std::vector<std::string_view>& tokens) {
    const std::string bad_line = "bad LUT line: " + std::string(line);
    auto first = read_float(tokens[0]);
    // Only the first number's failure passes on the parser's reason as detail; for the other two
    // the quoted line stands alone.
    if (!first) return RenderError{bad_line, first.error(), {}};
    float values[3] = {*first, 0, 0};
    for (std::size_t i = 1; i < 3; ++i) {
      if (i >= tokens.size()) return failure(bad_line);
      auto value = read_float(tokens[i]);
      if (!value) return failure(bad_line);
      values[i] = *value;
    }
    // A declared size bounds the table: stop as soon as the file holds more entries than it
    // can use, rather than reading an unbounded file into memory.
    if (size_3d) {
      const std::uint64_t n = *size_3d;
      // Checked before the cube is computed, so the product stays small: at most 129 * 129 * 129 =
      // 2146689.
      if (n < kMinSize3d || n > kMaxSize3d) return failure("unsupported LUT_3D_SIZE " + std::to_string(n));
      if (entry_count() + 1 > n * n * n) return failure(entry_count_3d(n, entry_count() + 1));
    } else if (size_1d && entry_count() + 1 > *size_1d) {
      return failure(entry_count_1d(*size_1d, entry_count() + 1));
    }
    lut.entries.insert(lut.entries.end(), values, values + 3);
    return std::nullopt;
  }

  // Consumes the reader, as the table is moved out. A 3D size takes precedence when both kinds
  // were declared.
  vl::Result<Lut, RenderError> finish() && {
    const std::uint64_t count = entry_count();
    if (size_3d) {
      const std::uint64_t n = *size_3d;
      if (n < kMinSize3d || n > kMaxSize3d) {
        return vl::Err(failure("unsupported LUT_3D_SIZE " + std::to_string(n)));
      }
      // Rows may come before the size keyword and so escape the check made per row; this
      // comparison covers them, and tables that are too short. A size of 33 needs exactly 35937
      // rows.
      if (count != n * n * n) return vl::Err(failure(entry_count_3d(n, count)));
      lut.size = *size_3d;
      return std::move(lut);
    }
    if (size_1d) {
      const std::uint32_t n = *size_1d;
      if (n < 2 || count != n) return vl::Err(failure(entry_count_1d(n, count)));
      // The resampled table is complete before it replaces the entries it was read from.
      lut.entries = resample_1d(lut.entries, n);
      lut.size = kResampledSize;
      return std::move(lut);
    }
    return vl::Err(failure("no LUT_3D_SIZE or LUT_1D_SIZE"));
  }
};

}  // namespace

Lut Lut::identity(std::uint32_t n) {
  Lut lut;
  lut.title = "Identity";
  // At least two points per axis, or the scale below would divide by zero. With n = 3 the scale is
  // 0.5 and each axis runs 0, 0.5, 1.
  lut.size = std::max(n, 2u);
  const float scale = 1.0f / static_cast<float>(lut.size - 1);
  lut.entries.reserve(std::size_t{lut.size} * lut.size * lut.size * 3);
  for (std::uint32_t b = 0; b < lut.size; ++b) {
    for (std::uint32_t g = 0; g < lut.size; ++g) {
      for (std::uint32_t r = 0; r < lut.size; ++r) {
        lut.entries.insert(lut.entries.end(), {static_cast<float>(r) * scale,
                                               static_cast<float>(g) * scale,
                                               static_cast<float>(b) * scale});
      }
    }
  }
  return lut;
}

vl::Result<Lut, RenderError> parse_cube(std::string_view text) {
  CubeReader reader;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // For a last line without a newline this steps past the end of the text, which ends the loop.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = vl::unicode::trim(line);
    // A "#" starts a comment only at the beginning of a line; elsewhere it is part of the line's
    // tokens.
    if (line.empty() || line[0] == '#') continue;
    if (auto error = reader.read_line(line)) return vl::Err(std::move(*error));
  }
  return std::move(reader).finish();
}

vl::Result<Lut, RenderError> load_cube(const std::filesystem::path& path) {
  const std::string reading = "reading " + path.string();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    return vl::Err(failure(std::make_error_code(std::errc::is_a_directory).message()).with_context(reading));
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // errno is saved at once, before building the message can make calls that overwrite it.
    const int code = errno;
    return vl::Err(failure(std::generic_category().message(code)).with_context(reading));
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return vl::Err(failure("read failed").with_context(reading));
  const std::string text = std::move(bytes).str();
  // Checked on the whole text before parsing, which decodes it character by character.
  if (!vl::unicode::is_valid_utf8(text)) {
    return vl::Err(failure("stream did not contain valid UTF-8").with_context(reading));
  }
  auto lut = parse_cube(text);
  if (!lut) return vl::Err(std::move(lut).error().with_context("parsing " + path.string()));
  return lut;
}

}  // namespace vl_render

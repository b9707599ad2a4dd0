/*
 * Turns JSON text into a Value tree, or checks and passes over it, by walking the cursor p_
 * forward to end_. The inner functions return false after handing an error to fail, and the public
 * ones collect it with take_error and return a Result. A container is entered with enter_nesting
 * and stepped with next_element or next_key, which stop in front of the closing bracket; leave and
 * close_seq or close_map then finish it. Errors about a consumed byte use error, those about the
 * byte still under the cursor use peek_error.
 */
#include "vl_json/text_reader.h"

#include "vl_core/unicode.h"
#include "string_escapes.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>

namespace vl_json {
namespace {

using namespace syntax;

constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ascii_only(const char* p, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    // p + i need not be aligned for a 64-bit load, hence the copy. The mask picks the top bit of
    // each of the eight bytes, so byte order makes no difference.
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ULL) return false;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) & 0x80) return false;
  return true;
}

}  // namespace

// Leaves the byte it returns unread. The cast keeps results in 0 to 255, so a byte 0xFF cannot be
// mistaken for the -1 that means end of text.
int TextReader::peek_after_whitespace() {
  while (p_ < end_) {
    const char c = *p_;
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
    ++p_;
  }
  return -1;
}

// Counts from the start of the text on each call, which spares the parsing loops any line
// tracking. Lines begin at 1 and columns at 0; the column is the number of bytes since the last
// newline.
static Error positioned(std::string_view message, const char* begin, const char* at) {
  Error e{std::string(message), 1, 0};
  for (const char* c = begin; c < at; ++c) {
    if (*c == '\n') {
      ++e.line;
      e.column = 0;
    } else {
      ++e.column;
    }
  }
  return e;
}

Error TextReader::error(std::string_view message) const { return positioned(message, begin_, p_); }

// Counts the unread byte under the cursor as well: a bad first byte is at column 1, where error
// would say 0. At the end of the text there is no such byte to add.
Error TextReader::peek_error(std::string_view message) const {
  return positioned(message, begin_, p_ < end_ ? p_ + 1 : end_);
}

Error TextReader::fix_position(Error e) const {
  if (e.has_position()) return e;
  Error at = error(e.message);
  return at;
}

// ---- values ----

bool TextReader::ident(const char* rest) {
  // The byte is consumed before it is compared, so a mismatch counts it: "nulx" fails at column 4.
  // What follows the word is left to the next read, so "nullx" passes here.
  for (; *rest; ++rest) {
    if (p_ >= end_) return fail(error(kEofValue));
    if (*p_++ != *rest) return fail(error(kExpectedIdent));
  }
  return true;
}

// Decrements before testing, so a limit of n admits n - 1 open containers. Each success must be
// paired with leave, or siblings such as the two lists in [[],[]] would count as nested.
bool TextReader::enter_nesting() {
  if (--remaining_depth_ == 0) return fail(peek_error(kRecursionLimit));
  return true;
}

// Returns false for errors alone; the end of the list is true with more set to false and the ']'
// left for close_seq. The caller starts first as true and keeps it for one list, since it decides
// whether a comma is due.
bool TextReader::next_element(bool& first, bool& more) {
  const int c = peek_after_whitespace();
  if (c < 0) return fail(peek_error(kEofList));
  if (c == ']') {
    more = false;
    return true;
  }
  if (first) {
    first = false;
    more = true;
    return true;
  }
  if (c != ',') return fail(peek_error(kExpectedListCommaOrEnd));
  eat();
  const int n = peek_after_whitespace();
  if (n == ']') return fail(peek_error(kTrailingComma));
  if (n < 0) return fail(peek_error(kEofValue));
  more = true;
  return true;
}

// When more comes back true, the key's opening quote is still unread and the caller has to eat it
// before string_body.
bool TextReader::next_key(bool& first, bool& more) {
  const int c = peek_after_whitespace();
  if (c < 0) return fail(peek_error(kEofObject));
  if (c == '}') {
    more = false;
    return true;
  }
  if (first) {
    first = false;
    if (c != '"') return fail(peek_error(kKeyMustBeString));
    more = true;
    return true;
  }
  if (c != ',') return fail(peek_error(kExpectedObjectCommaOrEnd));
  eat();
  const int n = peek_after_whitespace();
  if (n == '"') {
    more = true;
    return true;
  }
  if (n == '}') return fail(peek_error(kTrailingComma));
  if (n < 0) return fail(peek_error(kEofValue));
  return fail(peek_error(kKeyMustBeString));
}

bool TextReader::object_colon() {
  const int c = peek_after_whitespace();
  if (c == ':') {
    eat();
    return true;
  }
  return fail(peek_error(c < 0 ? kEofObject : kExpectedColon));
}

// value and skip arrive here with the cursor at ']'. The other branches serve a caller that stops
// before the list is over: after two elements of "[1,null,3]" the comma is eaten and the 3 is
// reported at column 9.
bool TextReader::close_seq() {
  const int c = peek_after_whitespace();
  if (c == ']') {
    eat();
    return true;
  }
  if (c == ',') {
    eat();
    return fail(peek_error(peek_after_whitespace() == ']' ? kTrailingComma : kTrailingCharacters));
  }
  return fail(peek_error(c < 0 ? kEofList : kTrailingCharacters));
}

bool TextReader::close_map() {
  const int c = peek_after_whitespace();
  if (c == '}') {
    eat();
    return true;
  }
  if (c == ',') return fail(peek_error(kTrailingComma));
  return fail(peek_error(c < 0 ? kEofObject : kTrailingCharacters));
}

// Recurses for each nested container, with enter_nesting bounding the depth. out is written on
// success alone, so a failed read leaves it as it was.
bool TextReader::value(Value& out) {
  const int c = peek_after_whitespace();
  switch (c) {
    case -1:
      return fail(peek_error(kEofValue));
    case 'n':
      eat();
      if (!ident("ull")) return false;
      out = Value();
      return true;
    case 't':
      eat();
      if (!ident("rue")) return false;
      out = Value(true);
      return true;
    case 'f':
      eat();
      if (!ident("alse")) return false;
      out = Value(false);
      return true;
    case '-':
      eat();
      return number(false, out);
    case '"': {
      eat();
      std::string s;
      if (!string_body(s)) return false;
      out = Value(std::move(s));
      return true;
    }
    case '[': {
      if (!enter_nesting()) return false;
      eat();
      // Elements gather on a stack shared by all levels, then move into an array of the
      // exact size: one allocation per array instead of one per doubling.
      const std::size_t base = value_stack_.size();
      bool first = true, more = false;
      for (;;) {
        if (!next_element(first, more)) return false;
        if (!more) break;
        Value item;
        if (!value(item)) return false;
        // Any nested read has by now cut the stack back to its own base, so the items of one level
        // lie side by side. For [1,[2,3]] the inner base is 1: 2 and 3 go on top of 1 and are
        // moved out before the inner array is pushed.
        value_stack_.push_back(std::move(item));
      }
      leave();
      if (!close_seq()) return false;
      Array items(std::make_move_iterator(value_stack_.begin() + static_cast<std::ptrdiff_t>(base)),
                  std::make_move_iterator(value_stack_.end()));
      value_stack_.resize(base);
      out = Value(std::move(items));
      return true;
    }
    case '{': {
      if (!enter_nesting()) return false;
      eat();
      const std::size_t base = member_stack_.size();
      bool first = true, more = false;
      for (;;) {
        if (!next_key(first, more)) return false;
        if (!more) break;
        eat();  // the key's opening quote
        std::string key;
        if (!string_body(key) || !object_colon()) return false;
        Value v;
        if (!value(v)) return false;
        member_stack_.push_back(Member{std::move(key), std::move(v)});
      }
      leave();
      if (!close_map()) return false;
      Object members;
      members.reserve(member_stack_.size() - base);
      for (std::size_t i = base; i < member_stack_.size(); ++i)
        members.insert(std::move(member_stack_[i].key), std::move(member_stack_[i].value));
      member_stack_.resize(base);
      out = Value(std::move(members));
      return true;
    }
    default:
      if (is_digit(c)) return number(true, out);
      return fail(peek_error(kExpectedValue));
  }
}

// A number token: the sign (if any) was consumed; the reader is at its first digit.
bool TextReader::number(bool positive, Value& out) {
  const char* start = positive ? p_ : p_ - 1;
  if (p_ >= end_) return fail(error(kEofValue));
  const char first = *p_++;
  // Records whether any digit before the exponent is other than zero, which decides between an
  // infinite value and a plain zero when the exponent is huge.
  bool nonzero = first >= '1' && first <= '9';
  if (first == '0') {
    if (is_digit(peek())) return fail(peek_error(kInvalidNumber));
  } else if (nonzero) {
    while (is_digit(peek())) ++p_;
  } else {
    return fail(error(kInvalidNumber));
  }
  const char* int_end = p_;
  bool is_float = false;
  bool positive_exp = true;
  int exp = 0;
  if (peek() == '.') {
    ++p_;
    is_float = true;
    if (!is_digit(peek())) return fail(peek_error(peek() < 0 ? kEofValue : kInvalidNumber));
    while (is_digit(peek())) nonzero |= *p_++ != '0';
  }
  if (peek() == 'e' || peek() == 'E') {
    ++p_;
    is_float = true;
    if (peek() == '+' || peek() == '-') positive_exp = *p_++ == '+';
    if (p_ >= end_) return fail(error(kEofValue));
    const char e0 = *p_++;
    if (!is_digit(e0)) return fail(error(kInvalidNumber));
    exp = e0 - '0';
    while (is_digit(peek())) {
      const int d = *p_++ - '0';
      // Tests before computing, so exp * 10 + d cannot overflow. With INT_MAX 2147483647 and exp
      // 214748364, a 7 still fits and an 8 does not.
      if (exp > (INT_MAX - d) / 10) {
        // An exponent beyond 32 bits: infinity is refused, anything else is a zero.
        if (nonzero && positive_exp) return fail(error(kNumberOutOfRange));
        while (is_digit(peek())) ++p_;
        out = Value(positive ? 0.0 : -0.0);
        return true;
      }
      exp = exp * 10 + d;
    }
  }

  if (!is_float) {
    // A value too big for 64 bits leaves this branch without returning and is read as a double
    // below.
    std::uint64_t magnitude = 0;
    const char* digits = positive ? start : start + 1;
    const auto r = std::from_chars(digits, int_end, magnitude);
    if (r.ec == std::errc()) {
      if (positive) {
        out = Value(static_cast<unsigned long long>(magnitude));
      } else if (magnitude == 0) {
        // Kept as a double because an integer zero would lose the sign.
        out = Value(-0.0);
      } else if (magnitude <= (std::uint64_t{1} << 63)) {
        // Negates in unsigned arithmetic, where 2^63 maps to the lowest long long without signed
        // overflow.
        out = Value(static_cast<long long>(~magnitude + 1));
      } else {
        out = Value(-static_cast<double>(magnitude));
      }
      return true;
    }
  }
  double d = 0;
  const auto r = std::from_chars(start, p_, d);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero and overflow is refused: the decimal exponent of the first
    // significant digit decides which.
    long magnitude = 0;
    const char* digit = positive ? start : start + 1;
    if (*digit != '0') {
      // Digits before the point, less one: 123e400 gives 2.
      magnitude = int_end - digit - 1;
    } else {
      const char* f = int_end + 1;  // the token has a fraction or an exponent
      while (f < p_ && *f == '0') ++f;
      // Minus the place of the first non-zero digit after the point: 0.0012 gives -3, as in
      // 1.2e-3.
      magnitude = -(f - int_end);
    }
    // 12e-400 gives 1 - 400, so it reads as zero; 0.001e400 gives -3 + 400 and is refused.
    if (magnitude + (positive_exp ? exp : -static_cast<long>(exp)) > 0) return fail(error(kNumberOutOfRange));
    d = positive ? 0.0 : -0.0;
  }
  out = Value(d);
  return true;
}

bool TextReader::hex4(unsigned& n) {
  if (end_ - p_ < 4) {
    p_ = end_;
    return fail(error(kEofString));
  }
  n = 0;
  for (int i = 0; i < 4; ++i) {
    const int v = hex_value(static_cast<unsigned char>(*p_++));
    if (v < 0) return fail(error(kInvalidEscape));
    n = (n << 4) | static_cast<unsigned>(v);
  }
  return true;
}

// One escape; the backslash was consumed.
bool TextReader::escape(std::string& out) {
  if (p_ >= end_) return fail(error(kEofString));
  const auto letter = static_cast<unsigned char>(*p_++);
  if (letter != 'u') {
    const char byte = escapes::kByteOf[letter];
    // 0 can mark an unknown letter because no short escape stands for a zero byte.
    if (byte == 0) return fail(error(kInvalidEscape));
    out += byte;
    return true;
  }
  unsigned n = 0;
  if (!hex4(n)) return false;
  if (n >= 0xDC00 && n <= 0xDFFF) return fail(error(kLoneLeadingSurrogate));
  if (n < 0xD800 || n > 0xDBFF) {
    vl::unicode::append_utf8(out, n);
    return true;
  }
  // A leading surrogate must be followed by the escape of a trailing one.
  if (p_ >= end_) return fail(error(kEofString));
  if (*p_ != '\\') {
    ++p_;
    return fail(error(kUnexpectedEndOfHexEscape));
  }
  ++p_;
  if (p_ >= end_) return fail(error(kEofString));
  if (*p_ != 'u') {
    ++p_;
    return fail(error(kUnexpectedEndOfHexEscape));
  }
  ++p_;
  unsigned n2 = 0;
  if (!hex4(n2)) return false;
  if (n2 < 0xDC00 || n2 > 0xDFFF) return fail(error(kLoneLeadingSurrogate));
  vl::unicode::append_utf8(out, 0x10000 + (((n - 0xD800) << 10) | (n2 - 0xDC00)));
  return true;
}

// The rest of a string; the opening quote was consumed.
bool TextReader::string_body(std::string& out) {
  const std::size_t out_start = out.size();
  for (;;) {
    const char* run = p_;
    while (p_ < end_ && !escapes::kNeedsEscape[static_cast<unsigned char>(*p_)]) ++p_;
    out.append(run, p_);
    if (p_ >= end_) return fail(error(kEofString));
    const char c = *p_++;
    if (c == '"') break;
    if (c == '\\') {
      if (!escape(out)) return false;
      continue;
    }
    return fail(error(kControlCharacter));
  }
  // Taken after the last append, which may have moved the buffer. The full check is skipped when
  // ascii_only finds no high byte; a failure is placed at the closing quote.
  const char* s = out.data() + out_start;
  const std::size_t n = out.size() - out_start;
  if (!ascii_only(s, n) && !vl::unicode::is_valid_utf8(std::string_view(s, n)))
    return fail(error(kInvalidUnicode));
  return true;
}

// Decodes escapes into a scratch string just to check them, surrogate pairs included, so a skipped
// string must obey the same escape and control character rules as a kept one.
bool TextReader::skip_string_body() {
  std::string scratch;
  for (;;) {
    while (p_ < end_ && !escapes::kNeedsEscape[static_cast<unsigned char>(*p_)]) ++p_;
    if (p_ >= end_) return fail(error(kEofString));
    const char c = *p_++;
    if (c == '"') return true;
    if (c != '\\') return fail(error(kControlCharacter));
    scratch.clear();
    if (!escape(scratch)) return false;
  }
}

// Follows the same grammar and nesting limit as value without building containers. Numbers are
// still converted, so 1e999 is refused in a skipped part as well.
bool TextReader::skip() {
  const int c = peek_after_whitespace();
  switch (c) {
    case -1: return fail(peek_error(kEofValue));
    case 'n': eat(); return ident("ull");
    case 't': eat(); return ident("rue");
    case 'f': eat(); return ident("alse");
    case '-': {
      eat();
      Value ignored;
      return number(false, ignored);
    }
    case '"': eat(); return skip_string_body();
    case '[': {
      if (!enter_nesting()) return false;
      eat();
      bool first = true, more = false;
      for (;;) {
        if (!next_element(first, more)) return false;
        if (!more) break;
        if (!skip()) return false;
      }
      leave();
      return close_seq();
    }
    case '{': {
      if (!enter_nesting()) return false;
      eat();
      bool first = true, more = false;
      for (;;) {
        if (!next_key(first, more)) return false;
        if (!more) break;
        eat();
        if (!skip_string_body() || !object_colon() || !skip()) return false;
      }
      leave();
      return close_map();
    }
    default:
      if (is_digit(c)) {
        Value ignored;
        return number(true, ignored);
      }
      return fail(peek_error(kExpectedValue));
  }
}

// ---- the public face ----

vl::Result<Value, Error> TextReader::parse_value() {
  Value v;
  if (!value(v)) return vl::Err(take_error());
  return v;
}

vl::Result<void, Error> TextReader::skip_value() {
  if (!skip()) return vl::Err(take_error());
  return {};
}

vl::Result<void, Error> TextReader::end() {
  if (peek_after_whitespace() >= 0) return vl::Err(peek_error(kTrailingCharacters));
  return {};
}

vl::Result<Value, Error> TextReader::parse_number() {
  // Needs the cursor on a minus or a digit, since no whitespace is skipped.
  const bool positive = peek() != '-';
  if (!positive) eat();
  Value v;
  if (!number(positive, v)) return vl::Err(take_error());
  return v;
}

vl::Result<std::string, Error> TextReader::parse_string() {
  // Drops the opening quote without looking, so the caller must have peeked it.
  eat();
  std::string s;
  if (!string_body(s)) return vl::Err(take_error());
  return s;
}

vl::Result<void, Error> TextReader::parse_ident(std::string_view ident_text) {
  eat();
  // ident stops at a zero byte, which a string_view need not have, hence the copy. An empty
  // ident_text would make substr throw.
  const std::string rest(ident_text.substr(1));
  if (!ident(rest.c_str())) return vl::Err(take_error());
  return {};
}

// Reads the unexpected scalar in full to describe it, so the position falls on its last byte: null
// at the start of a text gives column 4. A malformed scalar yields its own syntax error instead.
// The cursor must already be past whitespace.
Error TextReader::peek_invalid_type(std::string_view expected) {
  const int c = peek();
  std::string found;
  switch (c) {
    case 'n':
    case 't':
    case 'f': {
      const std::string_view word = c == 'n' ? "null" : c == 't' ? "true" : "false";
      if (auto ok = parse_ident(word); !ok) return std::move(ok).error();
      found = c == 'n' ? "null" : "boolean `" + std::string(word) + "`";
      break;
    }
    case '"': {
      auto s = parse_string();
      if (!s) return std::move(s).error();
      found = describe_string(*s);
      break;
    }
    case '[': found = "sequence"; break;
    case '{': found = "map"; break;
    default: {
      if (c != '-' && !is_digit(c)) return peek_error(c < 0 ? kEofValue : kExpectedValue);
      auto n = parse_number();
      if (!n) return std::move(n).error();
      found = describe(*n);
    }
  }
  return fix_position(invalid_type(found, expected));
}

vl::Result<void, Error> TextReader::enter() {
  if (!enter_nesting()) return vl::Err(take_error());
  return {};
}

// first belongs to the caller, one per open list, so that nested lists do not disturb each other's
// commas.
vl::Result<bool, Error> TextReader::has_next_element(bool& first) {
  bool more = false;
  if (!next_element(first, more)) return vl::Err(take_error());
  return more;
}

vl::Result<bool, Error> TextReader::has_next_key(bool& first) {
  bool more = false;
  if (!next_key(first, more)) return vl::Err(take_error());
  return more;
}

vl::Result<void, Error> TextReader::parse_object_colon() {
  if (!object_colon()) return vl::Err(take_error());
  return {};
}

vl::Result<void, Error> TextReader::end_seq() {
  if (!close_seq()) return vl::Err(take_error());
  return {};
}

vl::Result<void, Error> TextReader::end_map() {
  if (!close_map()) return vl::Err(take_error());
  return {};
}

// Accepts exactly one value with optional whitespace around it: "1 2" fails at column 3, an empty
// text at column 0.
vl::Result<Value, Error> parse(std::string_view text) {
  TextReader reader(text);
  auto v = reader.parse_value();
  if (!v) return v;
  if (auto tail = reader.end(); !tail) return vl::Err(std::move(tail).error());
  return v;
}

}  // namespace vl_json

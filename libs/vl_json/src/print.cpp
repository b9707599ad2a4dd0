/*
 * Prints JSON values as indented or compact text appended to a string. The public functions each
 * make a short-lived Writer that recurses through arrays and objects and hands everything else to
 * one scalar routine. While a Writer lives, the string is longer than its real content, and the
 * destructor trims it, so the result is ready only once the Writer is gone.
 */
#include "vl_json/print.h"

#include "vl_json/number_format.h"
#include "string_escapes.h"

#include <array>
#include <charconv>
#include <cstring>

namespace vl_json {
namespace {

// Writes into the string's storage through a cursor: the string grows geometrically and is cut
// to the written length at the end, so each piece costs a copy rather than an append call.
class Writer {
 public:
  // Starts at the current end, so text already in the string is kept.
  explicit Writer(std::string& out) : out_(out), len_(out.size()) {}
  ~Writer() { out_.resize(len_); }

  // Returns room for n bytes at the cursor without moving it. The pointer holds only until the
  // next reserve, which may move the storage.
  char* reserve(std::size_t n) {
    if (len_ + n > out_.size()) [[unlikely]]
      grow(n);
    return out_.data() + len_;
  }
  void advance(std::size_t n) { len_ += n; }
  void put(char c) {
    *reserve(1) = c;
    ++len_;
  }
  void put(std::string_view s) {
    std::memcpy(reserve(s.size()), s.data(), s.size());
    len_ += s.size();
  }
  void spaces(std::size_t n) {
    std::memset(reserve(n), ' ', n);
    len_ += n;
  }

  // Reserves the worst case once so the loop can write without further checks. s must not point
  // into the output string, since growing it would leave s dangling.
  void string(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    // At most six bytes per input byte (\u00xx) and the quotes.
    char* w = reserve(s.size() * 6 + 2);
    char* const start = w;
    *w++ = '"';
    const char* run = s.data();
    const char* const end = run + s.size();
    for (const char* p = run; p < end; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      // Bytes that need no escape are left to gather into a run, which is copied in one go at the
      // next escape or at the end.
      if (!escapes::kNeedsEscape[c]) [[likely]]
        continue;
      std::memcpy(w, run, static_cast<std::size_t>(p - run));
      w += p - run;
      // The escaped byte is replaced, so the next run starts after it.
      run = p + 1;
      *w++ = '\\';
      if (const char letter = escapes::kLetterOf[c]) {
        *w++ = letter;
      } else {
        std::memcpy(w, "u00", 3);
        w[3] = kHex[c >> 4];
        w[4] = kHex[c & 0xF];
        w += 5;
      }
    }
    std::memcpy(w, run, static_cast<std::size_t>(end - run));
    w += end - run;
    *w++ = '"';
    len_ += static_cast<std::size_t>(w - start);
  }

  void scalar(const Value& v) {
    switch (v.kind()) {
      case Kind::Null: put("null"); break;
      case Kind::Bool: put(v.as_bool() ? std::string_view("true") : std::string_view("false")); break;
      case Kind::UInt: {
        // The longest 64-bit integers take 20 characters, sign included, so 24 is enough and the
        // result of to_chars needs no check.
        char* w = reserve(24);
        advance(static_cast<std::size_t>(std::to_chars(w, w + 24, v.as_u64()).ptr - w));
        break;
      }
      case Kind::NegInt: {
        char* w = reserve(24);
        advance(static_cast<std::size_t>(std::to_chars(w, w + 24, v.as_i64()).ptr - w));
        break;
      }
      // Reserves the upper bound, then advances by the length really written.
      case Kind::Double: advance(write_double(reserve(kMaxDoubleChars), v.as_double())); break;
      case Kind::String: string(v.as_string()); break;
      // Arrays and objects do not get here, as both callers handle them first.
      default: break;
    }
  }

  // level is the depth of the line the value starts on. The caller has already indented that line,
  // so only the inner lines and the closing bracket are indented here: at level 1, items get four
  // spaces and the bracket two.
  void pretty(const Value& v, int level) {
    if (v.is_array()) {
      const Array& items = v.as_array();
      if (items.empty()) return put("[]");
      put('[');
      for (std::size_t i = 0; i < items.size(); ++i) {
        put(i ? std::string_view(",\n") : std::string_view("\n"));
        spaces(static_cast<std::size_t>(level + 1) * 2);
        pretty(items[i], level + 1);
      }
      put('\n');
      spaces(static_cast<std::size_t>(level) * 2);
      put(']');
    } else if (v.is_object()) {
      const Object& members = v.as_object();
      if (members.empty()) return put("{}");
      put('{');
      bool first = true;
      for (const Member& m : members) {
        put(first ? std::string_view("\n") : std::string_view(",\n"));
        first = false;
        spaces(static_cast<std::size_t>(level + 1) * 2);
        string(m.key);
        put(": ");
        pretty(m.value, level + 1);
      }
      put('\n');
      spaces(static_cast<std::size_t>(level) * 2);
      put('}');
    } else {
      scalar(v);
    }
  }

  // Writes no whitespace between tokens; members keep the object's order.
  void compact(const Value& v) {
    if (v.is_array()) {
      put('[');
      bool first = true;
      for (const Value& item : v.as_array()) {
        if (!first) put(',');
        first = false;
        compact(item);
      }
      put(']');
    } else if (v.is_object()) {
      put('{');
      bool first = true;
      for (const Member& m : v.as_object()) {
        if (!first) put(',');
        first = false;
        string(m.key);
        put(':');
        compact(m.value);
      }
      put('}');
    } else {
      scalar(v);
    }
  }

 private:
  // Doubling keeps the number of moves low for long output, and the second size covers an empty
  // string or a single large piece: with nothing written yet, a request for 10 bytes gives 4106.
  [[gnu::noinline]] void grow(std::size_t n) { out_.resize(std::max(out_.size() * 2, len_ + n + 4096)); }

  std::string& out_;
  std::size_t len_;
};

}  // namespace

// The temporary Writer is destroyed at the end of this statement, which trims the string before
// the caller sees it.
void escape_string(std::string& out, std::string_view s) { Writer(out).string(s); }

void append_pretty(std::string& out, const Value& v, int level) { Writer(out).pretty(v, level); }

std::string print_pretty(const Value& v) {
  std::string out;
  append_pretty(out, v);
  return out;
}

void append_compact(std::string& out, const Value& v) { Writer(out).compact(v); }

std::string print_compact(const Value& v) {
  std::string out;
  append_compact(out, v);
  return out;
}

}  // namespace vl_json

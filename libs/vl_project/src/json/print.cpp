/*
 * Prints a JSON value as text, either indented by two spaces a level or compact. Both printers
 * append to one string, recurse through arrays and objects, and share the routines for scalars and
 * strings. Members come out in the order the object holds them.
 */
#include "vl_project/json/print.h"

#include "vl_project/json/number_format.h"

#include <array>
#include <charconv>

namespace vl_project::json {
namespace {

// Marks the control characters, the quote and the backslash. Bytes from 0x80 up are not marked, so
// UTF-8 text passes through unchanged.
constexpr std::array<bool, 256> kNeedsEscape = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = true;
  t['"'] = true;
  t['\\'] = true;
  return t;
}();

void append_scalar(std::string& out, const Value& v) {
  // Wide enough for the longest integer: both the largest unsigned and the lowest signed 64-bit
  // value take 20 characters.
  char buf[24];
  switch (v.kind()) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += v.as_bool() ? "true" : "false"; break;
    case Kind::UInt: out.append(buf, std::to_chars(buf, buf + sizeof buf, v.as_u64()).ptr); break;
    case Kind::NegInt: out.append(buf, std::to_chars(buf, buf + sizeof buf, v.as_i64()).ptr); break;
    case Kind::Double: append_double(out, v.as_double()); break;
    case Kind::String: escape_string(out, v.as_string()); break;
    // Arrays and objects never get here, since both printers handle them first.
    default: break;
  }
}

void indent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

}  // namespace

void escape_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Start of the stretch not yet copied. Plain characters are copied in whole runs, which ends
  // only at a character that needs an escape.
  const char* run = s.data();
  const char* end = s.data() + s.size();
  for (const char* p = run; p < end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (!kNeedsEscape[c]) continue;
    out.append(run, p);
    run = p + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  // Copies what follows the last escape, or the whole text if there was none.
  out.append(run, end);
  out += '"';
}

// The opening bracket goes where the output stands, so the caller has already indented the line or
// written the key. Here level indents the closing bracket, and the content sits one level deeper.
void append_pretty(std::string& out, const Value& v, int level) {
  if (v.is_array()) {
    const Array& items = v.as_array();
    // An empty array stays on one line as "[]"; the general path would break it over two.
    if (items.empty()) {
      out += "[]";
      return;
    }
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
      out += i ? ",\n" : "\n";
      indent(out, level + 1);
      append_pretty(out, items[i], level + 1);
    }
    out += '\n';
    indent(out, level);
    out += ']';
  } else if (v.is_object()) {
    const Object& members = v.as_object();
    if (members.empty()) {
      out += "{}";
      return;
    }
    out += '{';
    bool first = true;
    for (const Member& m : members) {
      out += first ? "\n" : ",\n";
      first = false;
      indent(out, level + 1);
      escape_string(out, m.key);
      out += ": ";
      append_pretty(out, m.value, level + 1);
    }
    out += '\n';
    indent(out, level);
    out += '}';
  } else {
    append_scalar(out, v);
  }
}

std::string print_pretty(const Value& v) {
  std::string out;
  append_pretty(out, v);
  return out;
}

// Adds no spaces or line breaks, and needs no special case for empty containers: the loop simply
// adds nothing between the brackets.
void append_compact(std::string& out, const Value& v) {
  if (v.is_array()) {
    out += '[';
    bool first = true;
    for (const Value& item : v.as_array()) {
      if (!first) out += ',';
      first = false;
      append_compact(out, item);
    }
    out += ']';
  } else if (v.is_object()) {
    out += '{';
    bool first = true;
    for (const Member& m : v.as_object()) {
      if (!first) out += ',';
      first = false;
      escape_string(out, m.key);
      out += ':';
      append_compact(out, m.value);
    }
    out += '}';
  } else {
    append_scalar(out, v);
  }
}

std::string print_compact(const Value& v) {
  std::string out;
  append_compact(out, v);
  return out;
}

}  // namespace vl_project::json

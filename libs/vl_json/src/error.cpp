/*
 * Builds the failure texts that readers report. The describe functions name what was found, and
 * the message builders join that with what was expected. Text taken from a JSON string value is
 * quoted and escaped on the way, while field and variant names are put between backticks
 * unchanged.
 */
#include "vl_json/error.h"

#include "vl_json/number_format.h"
#include "vl_json/value.h"

#include <cstdio>

namespace vl_json {

std::string Error::text() const {
  if (!has_position()) return message;
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::string describe_float(double d) { return "floating point `" + format_double(d, false) + "`"; }

// A string as a failure text quotes it: double quotes around it, with quotes, backslashes and
// control characters escaped.
std::string describe_string(std::string_view s) { return "string " + quote_text(s); }

std::string quote_text(std::string_view s) {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as below 0x20; they are copied
  // unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// Scalars are named with their value, while arrays and objects are named by shape alone, which
// keeps the message short however large they are.
std::string describe(const Value& v) {
  switch (v.kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case Kind::UInt: return "integer `" + std::to_string(v.as_u64()) + "`";
    case Kind::NegInt: return "integer `" + std::to_string(v.as_i64()) + "`";
    case Kind::Double: return describe_float(v.as_double());
    case Kind::String: return describe_string(v.as_string());
    case Kind::Array: return "sequence";
    case Kind::Object: return "map";
  }
  return "null";
}

// Sets the message only. A caller that knows where the value stood adds the position, as parse_int
// does through fix_position.
Error invalid_type(std::string_view found, std::string_view expected) {
  return {"invalid type: " + std::string(found) + ", expected " + std::string(expected)};
}

Error invalid_value(std::string_view found, std::string_view expected) {
  return {"invalid value: " + std::string(found) + ", expected " + std::string(expected)};
}

Error invalid_length(std::size_t length, std::string_view expected) {
  return {"invalid length " + std::to_string(length) + ", expected " + std::string(expected)};
}

Error missing_field(std::string_view key) { return {"missing field `" + std::string(key) + "`"}; }

Error duplicate_field(std::string_view key) { return {"duplicate field `" + std::string(key) + "`"}; }

// The wording follows the number of choices: one gives "expected `a`", two give "expected `a` or
// `b`", and three give "expected one of `a`, `b`, `c`".
Error unknown_variant(std::string_view text, std::span<const std::string_view> accepted) {
  std::string msg = "unknown variant `" + std::string(text) + "`, ";
  if (accepted.empty()) return {msg + "there are no variants"};
  msg += "expected ";
  if (accepted.size() == 1) return {msg + "`" + std::string(accepted[0]) + "`"};
  if (accepted.size() == 2)
    return {msg + "`" + std::string(accepted[0]) + "` or `" + std::string(accepted[1]) + "`"};
  msg += "one of ";
  for (std::size_t i = 0; i < accepted.size(); ++i) {
    if (i) msg += ", ";
    msg += "`" + std::string(accepted[i]) + "`";
  }
  return {msg};
}

}  // namespace vl_json

/*
 * Writes a double as JSON text with the shortest digits that read back to the same value. Digits
 * and exponent are taken from to_chars and laid out again, as a plain decimal for middling
 * exponents and in scientific form otherwise.
 */
#include "vl_project/json/number_format.h"

#include <charconv>

namespace vl_project::json {

// The number must be finite, as the digit loop ends only at the 'e'. With plus_exponent, 1e16 is
// written "1e+16", without it "1e16".
void append_double(std::string& out, double d, bool plus_exponent) {
  // Shortest round-trip digits in scientific form, "d.ddde±XX", then laid out by the exponent.
  char buf[40];
  const auto result = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  const char* p = buf;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  char digits[20];
  int n = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  int e = 0;
  const char* exp = p + 1;
  if (*exp == '+') ++exp;
  std::from_chars(exp, static_cast<const char*>(result.ptr), e);

  if (e >= -5 && e <= 15) {
    // No digits remain after the point: 1500 has digits "15" and exponent 3, so two zeros and ".0"
    // follow.
    if (e >= n - 1) {
      out.append(digits, n);
      out.append(static_cast<std::size_t>(e - (n - 1)), '0');
      out += ".0";
    } else if (e >= 0) {
      out.append(digits, e + 1);
      out += '.';
      out.append(digits + e + 1, n - e - 1);
    } else {
      // For 0.00015 the exponent is -4, so three zeros go between "0." and "15".
      out += "0.";
      out.append(static_cast<std::size_t>(-e - 1), '0');
      out.append(digits, n);
    }
    return;
  }
  out += digits[0];
  if (n > 1) {
    out += '.';
    out.append(digits + 1, n - 1);
  }
  out += 'e';
  if (e < 0) {
    out += '-';
  } else if (plus_exponent) {
    out += '+';
  }
  out += std::to_string(e < 0 ? -e : e);
}

std::string format_double(double d, bool plus_exponent) {
  std::string s;
  append_double(s, d, plus_exponent);
  return s;
}

}  // namespace vl_project::json

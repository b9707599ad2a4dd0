/*
 * Prints doubles with the fewest digits that read back to the same value, choosing plain or
 * exponent layout by size.
 */
#include "vl_json/number_format.h"

#include <algorithm>
#include <charconv>

namespace vl_json {

// dest needs room for kMaxDoubleChars and no terminator is written. d must be finite, because the
// digit loop runs until it meets an 'e'.
std::size_t write_double(char* dest, double d, bool plus_exponent) {
  char* const start = dest;
  // Shortest round-trip digits in scientific form, "d.ddde±XX", then laid out by the exponent.
  char buf[40];
  const auto result = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  const char* p = buf;
  if (*p == '-') {
    *dest++ = '-';
    ++p;
  }
  char digits[20];
  int n = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  int e = 0;
  const char* exp = p + 1;
  // from_chars does not accept a leading plus sign.
  if (*exp == '+') ++exp;
  std::from_chars(exp, static_cast<const char*>(result.ptr), e);

  // Plain layout keeps a decimal point in every case: 100 has digit 1 and e 2 and prints 100.0,
  // 123.45 splits after e + 1 digits, and 0.00001 gets four zeros after the point. From 1e16 up
  // the exponent form is used.
  if (e >= -5 && e <= 15) {
    if (e >= n - 1) {
      dest = std::copy(digits, digits + n, dest);
      dest = std::fill_n(dest, e - (n - 1), '0');
      *dest++ = '.';
      *dest++ = '0';
    } else if (e >= 0) {
      dest = std::copy(digits, digits + e + 1, dest);
      *dest++ = '.';
      dest = std::copy(digits + e + 1, digits + n, dest);
    } else {
      *dest++ = '0';
      *dest++ = '.';
      dest = std::fill_n(dest, -e - 1, '0');
      dest = std::copy(digits, digits + n, dest);
    }
    return static_cast<std::size_t>(dest - start);
  }
  *dest++ = digits[0];
  if (n > 1) {
    *dest++ = '.';
    dest = std::copy(digits + 1, digits + n, dest);
  }
  *dest++ = 'e';
  if (e < 0) {
    *dest++ = '-';
  } else if (plus_exponent) {
    *dest++ = '+';
  }
  dest = std::to_chars(dest, dest + 8, e < 0 ? -e : e).ptr;
  return static_cast<std::size_t>(dest - start);
}

void append_double(std::string& out, double d, bool plus_exponent) {
  char buf[kMaxDoubleChars];
  out.append(buf, write_double(buf, d, plus_exponent));
}

std::string format_double(double d, bool plus_exponent) {
  std::string s;
  append_double(s, d, plus_exponent);
  return s;
}

}  // namespace vl_json

#pragma once
// The shortest decimal form of a double that reads back as the same double.

#include <cstddef>
#include <string>

namespace vl_json {

// Plain notation when the decimal exponent e of the first significant digit lies in -5..15
// (12.75, 0.00125, 9007199254740992.0), otherwise exponent notation (1e+16, 1.5e-7). With
// `plus_exponent` false a positive exponent has no sign (1e16), as failure texts show numbers.
void append_double(std::string& out, double d, bool plus_exponent = true);
// Writes the same form into `dest`, which has room for kMaxDoubleChars; returns its length.
inline constexpr std::size_t kMaxDoubleChars = 40;
std::size_t write_double(char* dest, double d, bool plus_exponent = true);
std::string format_double(double d, bool plus_exponent = true);

}  // namespace vl_json

#pragma once
// Numbers in messages that are read as whole ones: sizes, percentages, kept milliseconds.

#include <string>

namespace vl {

// `v` rounded to a whole number as printf's "%.0f" writes it: halves to even (2.5 is "2"), the
// sign kept (-0.4 is "-0"), and "nan" or "inf" for what is not finite.
std::string whole_number(double v);

}  // namespace vl

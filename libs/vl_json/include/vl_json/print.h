#pragma once
// The JSON printer of package files.

#include "vl_json/value.h"

#include <string>
#include <string_view>

namespace vl_json {

// Appends `s` in double quotes with the minimal escapes: \" \\ \b \t \n \f \r, \u00xx for the
// other bytes below 0x20; everything else (the slash, 0x7F, non-ASCII bytes) as it is.
void escape_string(std::string& out, std::string_view s);

// Two spaces of indentation per level, each member and element on its own line, [] and {}
// for empty containers, no line break at the end. `level` is the indentation of `v` itself.
void append_pretty(std::string& out, const Value& v, int level = 0);
std::string print_pretty(const Value& v);

// No whitespace at all.
void append_compact(std::string& out, const Value& v);
std::string print_compact(const Value& v);

}  // namespace vl_json

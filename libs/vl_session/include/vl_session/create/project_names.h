#pragma once
// What new packages are called (where they go: vl::projects_dir).

#include <string>
#include <string_view>

namespace vl_session::create {

// A package name from free text: drops " ' * . / < > ? \ ` |, trims Unicode white space at both
// ends, gives "Recording" when nothing is left, then keeps the first 100 characters (scalar
// values; not trimmed again after the cut). The colon and control characters stay.
std::string sanitize_file_name(std::string_view text);

}  // namespace vl_session::create

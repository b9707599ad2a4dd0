#pragma once
// The one road from a name the user typed to a file name.

#include <string>
#include <string_view>

namespace vl_project {

// Drops ? / \ * " ' ` < > | and :, trims Unicode white space at both ends, then keeps the first
// 100 characters (scalar values). The result may be empty.
std::string sanitize_name(std::string_view text);

}  // namespace vl_project

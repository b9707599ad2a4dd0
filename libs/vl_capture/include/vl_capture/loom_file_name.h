#pragma once
// A file name made from a Loom video's title.

#include <optional>
#include <string>
#include <string_view>

namespace vl_capture::loom {

// The title without the characters file systems or shells take for their own (? / \ * " ' `
// < > | :) and without control characters, trimmed, without dots at its end, at most 100
// characters; "Loom video" when nothing is left.
std::string safe_file_name(const std::optional<std::string_view>& title);

}  // namespace vl_capture::loom

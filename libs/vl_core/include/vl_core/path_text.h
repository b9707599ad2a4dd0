#pragma once
// A path as text for messages and logs: its bytes as valid UTF-8, each invalid sequence shown as
// U+FFFD (a file name on disk need not be UTF-8).

#include <filesystem>
#include <string>

namespace vl {

std::string path_text(const std::filesystem::path& p);

}  // namespace vl

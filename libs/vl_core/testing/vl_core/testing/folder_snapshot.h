#pragma once
// Every file below a folder with its bytes, for tests that a failed operation left a folder
// exactly as it was.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace vl::testing {

// Relative path (generic form) to content; a folder is listed with a trailing "/" and no bytes,
// anything else that is no regular file (a pipe) as "<special>" without being opened.
inline std::map<std::string, std::string> folder_snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string rel = std::filesystem::relative(it->path(), dir).generic_string();
    if (it->is_directory()) {
      out[rel + "/"];
      continue;
    }
    if (!it->is_regular_file()) {
      out[rel] = "<special>";
      continue;
    }
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    out[rel] = bytes.str();
  }
  return out;
}

}  // namespace vl::testing

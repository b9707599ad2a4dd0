/*
 * Compares paths and derives names and URIs from their text alone, without touching the disk.
 */
#include "app/base/path_names.h"

#include "vl_core/unicode.h"

#include <algorithm>
#include <vector>

namespace vorelle::base {
namespace fs = std::filesystem;

bool same_path(const fs::path& a, const fs::path& b) {
  auto parts = [](const fs::path& p) {
    std::vector<fs::path> out;
    // A trailing separator shows up as an empty last component; dropping it makes "a/b/" equal to
    // "a/b".
    for (const fs::path& c : p)
      if (!c.empty()) out.push_back(c);
    return out;
  };
  return parts(a) == parts(b) && a.is_absolute() == b.is_absolute();
}

namespace {
// The last named component: a trailing separator does not hide it ("a/b/" names "b").
std::string last_name(const fs::path& path) {
  std::string name;
  for (const fs::path& c : path.relative_path())
    if (!c.empty()) name = c.string();
  return name;
}
}  // namespace

std::string file_stem(const fs::path& path) {
  const std::string name = last_name(path);
  if (name.empty() || name == "." || name == "..") return "";
  const std::size_t dot = name.rfind('.');
  // Cuts at the last dot only: "b.tar.gz" gives "b.tar".
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return vl::unicode::to_valid_utf8(stem);
}

std::string file_extension(const fs::path& path) {
  const std::string name = last_name(path);
  if (name == "..") return "";
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  // The bytes are returned as they are, without the UTF-8 repair that file_stem does.
  return name.substr(dot + 1);
}

}  // namespace vorelle::base

namespace vorelle::base {

std::string file_uri(const std::filesystem::path& path) {
  std::string s = vl::unicode::to_valid_utf8(path.string());
  std::replace(s.begin(), s.end(), '\\', '/');
  while (s.starts_with("//?/")) s.erase(0, 4);
  return s.starts_with("/") ? "file://" + s : "file:///" + s;
}

}  // namespace vorelle::base

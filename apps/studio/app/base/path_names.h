#pragma once
// Path comparisons and the names shown for paths.

#include <filesystem>
#include <string>

namespace vorelle::base {

// Paths equal component by component: separators and a trailing separator do not count,
// letter case does.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);
// The file name without its last extension: a name whose only dot is its first character
// stays whole, ".." and a path without a file name give "". Invalid UTF-8 is replaced.
std::string file_stem(const std::filesystem::path& path);
// The extension after the last dot of the file name ("" for ".vorelle", "..", or none).
std::string file_extension(const std::filesystem::path& path);

}  // namespace vorelle::base

namespace vorelle::base {
// The path as a "file:" URI for the image loaders.
std::string file_uri(const std::filesystem::path& path);
}  // namespace vorelle::base

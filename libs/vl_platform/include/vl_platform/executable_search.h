#pragma once
// Finding programs: the search of PATH on this system, the Windows rules (PATHEXT, "~") as a
// pure function so they stay tested where they do not run, and our own executable's path.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_platform {

// A regular file (links followed) with at least one execute bit.
bool is_executable_file(const std::filesystem::path& path);

// The first directory of `path_list` (":"-separated, empty entries skipped) that holds `name`
// as an executable file. Only the bare name is tried.
std::optional<std::filesystem::path> find_executable_on_path(std::string_view name, std::string_view path_list);

// The running executable, from /proc/self/exe; nothing when the system does not say.
std::optional<std::filesystem::path> current_executable();

// One entry of a directory listing as the Windows search sees it.
struct DirEntry {
  std::string name;
  bool is_directory = false;
};
// Lists a directory; an unreadable or missing directory lists nothing.
using ListDirectory = std::function<std::vector<DirEntry>(const std::string& dir)>;

// The Windows search of PATH: directories of `path_var` split at ";", a first component "~"
// replaced by `home` when given; in each directory the candidates are `name` followed by each
// extension of `pathext` (split at ";", only entries that begin with "." count), in that
// order; `name` alone is never a candidate. The first candidate that exists and is not a
// directory wins, spelled as the directory lists it (names compare ignoring ASCII case).
// Without PATH, or without PATHEXT, nothing is found.
std::optional<std::string> find_executable_windows(std::string_view name, std::optional<std::string_view> path_var,
                                                   std::optional<std::string_view> pathext,
                                                   std::optional<std::string_view> home, const ListDirectory& list);

}  // namespace vl_platform

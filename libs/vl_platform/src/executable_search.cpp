/*
 * Finds programs by name in a list of directories, by POSIX rules on the real file system or by
 * Windows rules on listings the caller supplies. Both searches take directories in list order,
 * skip empty entries and return the first match, or nothing. The Windows search touches no disk
 * itself, so it can run on any system.
 */
#include "vl_platform/executable_search.h"

#include "separated_list.h"
#include "vl_core/ascii.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace vl_platform {
namespace {

using detail::split_list;

bool is_separator(char c) { return c == '\\' || c == '/'; }

// "~" or "~\rest" becomes home + the rest; anything else is left as written.
std::string expand_home(std::string_view dir, std::optional<std::string_view> home) {
  // "~" must stand alone or before a separator: with home "D:\me", "~\bin" becomes "D:\me\bin",
  // while "~x" stays.
  const bool tilde = !dir.empty() && dir[0] == '~' && (dir.size() == 1 || is_separator(dir[1]));
  if (!tilde || !home) return std::string(dir);
  return std::string(*home) + std::string(dir.substr(1));
}

// "C:\" and "a.exe" give "C:\a.exe", without doubling the separator.
std::string join_windows(const std::string& dir, std::string_view name) {
  if (dir.empty() || is_separator(dir.back())) return dir + std::string(name);
  return dir + "\\" + std::string(name);
}

}  // namespace

// Directories carry execute bits too, hence the regular-file test. stat follows symlinks, and one
// execute bit for anyone is enough, whether or not it applies to this user.
bool is_executable_file(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

std::optional<std::filesystem::path> find_executable_on_path(std::string_view name, std::string_view path_list) {
  if (name.empty()) return std::nullopt;
  for (std::string_view dir : split_list(path_list, ':')) {
    if (dir.empty()) continue;
    // An absolute `name` replaces the directory in this join, so it is then tested as it stands.
    std::filesystem::path candidate = std::filesystem::path(dir) / std::string(name);
    if (is_executable_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> current_executable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::nullopt;
  return exe;
}

// Directory order outranks extension order. With ".COM;.EXE", the name "tool" is sought as
// "tool.COM", then "tool.EXE"; an entry "Tool.exe" matches the second and is returned in its own
// spelling.
std::optional<std::string> find_executable_windows(std::string_view name, std::optional<std::string_view> path_var,
                                                   std::optional<std::string_view> pathext,
                                                   std::optional<std::string_view> home, const ListDirectory& list) {
  if (!path_var || !pathext) return std::nullopt;
  std::vector<std::string_view> extensions;
  for (std::string_view ext : split_list(*pathext, ';')) {
    if (!ext.empty() && ext[0] == '.') extensions.push_back(ext);
  }
  if (extensions.empty()) return std::nullopt;

  for (std::string_view raw_dir : split_list(*path_var, ';')) {
    if (raw_dir.empty()) continue;
    const std::string dir = expand_home(raw_dir, home);
    const std::vector<DirEntry> entries = list(dir);
    for (std::string_view ext : extensions) {
      const std::string wanted = std::string(name) + std::string(ext);
      for (const DirEntry& e : entries) {
        if (!e.is_directory && vl::equal_ignoring_ascii_case(e.name, wanted)) return join_windows(dir, e.name);
      }
    }
  }
  return std::nullopt;
}

}  // namespace vl_platform

#include "vl_session/create/project_names.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "vl_core/unicode.h"

namespace vl_session::create {
namespace {

std::optional<std::string> account_home_folder() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
    return std::nullopt;
  }
  return std::string(found->pw_dir);
}

}  // namespace

std::filesystem::path projects_dir_from(const std::optional<std::string>& home,
                                        const std::optional<std::string>& account_home) {
  const std::filesystem::path profile = home ? *home : account_home ? *account_home : std::string(".");
  return profile / "Vorelle Projects";
}

std::filesystem::path projects_dir() {
  const char* home = std::getenv("HOME");
  if (home) return projects_dir_from(std::string(home), std::nullopt);
  return projects_dir_from(std::nullopt, account_home_folder());
}

std::string sanitize_file_name(std::string_view text) {
  constexpr std::string_view kDropped = "\"'*./<>?\\`|";
  std::string kept;
  kept.reserve(text.size());
  for (char c : text)
    if (kDropped.find(c) == std::string_view::npos) kept += c;
  const std::string_view trimmed = vl::unicode::trim(kept);
  if (trimmed.empty()) return "Recording";
  return std::string(vl::unicode::take_scalars(trimmed, 100));
}

}  // namespace vl_session::create

#include "vl_core/known_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <string_view>
#include <vector>

#include "vl_core/env.h"

namespace vl {
namespace {

constexpr const char* kDefaultModelMirror = "https://downloads.vorelle.dev/models-v1";

// An XDG base folder: its variable when set, else `under_home` in HOME; none without either.
std::optional<std::filesystem::path> xdg_base_dir(const char* variable_name, const char* under_home) {
  if (auto v = env::non_empty(variable_name)) return std::filesystem::path(*v);
  if (auto home = env::non_empty("HOME")) return std::filesystem::path(*home) / under_home;
  return std::nullopt;
}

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

std::optional<std::filesystem::path> user_data_dir() { return xdg_base_dir("XDG_DATA_HOME", ".local/share"); }
std::optional<std::filesystem::path> user_config_dir() { return xdg_base_dir("XDG_CONFIG_HOME", ".config"); }
std::optional<std::filesystem::path> user_cache_dir() { return xdg_base_dir("XDG_CACHE_HOME", ".cache"); }

std::optional<std::filesystem::path> documents_dir() {
  const std::optional<std::string> home = env::non_empty("HOME");
  if (!home) return std::nullopt;
  // user-dirs.dirs holds shell-style lines: XDG_DOCUMENTS_DIR="$HOME/Documents".
  if (auto config = user_config_dir()) {
    std::ifstream in(*config / "user-dirs.dirs");
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with(key)) continue;
      std::string_view v = std::string_view(line).substr(key.size());
      const std::size_t end = v.find('"');
      if (end == std::string_view::npos) break;
      v = v.substr(0, end);
      std::string out;
      if (v.starts_with("$HOME")) {
        out = *home;
        v.remove_prefix(5);
      }
      out += v;
      // "$HOME/" alone means the home folder itself, which is no documents folder.
      if (!out.empty() && out.front() == '/' && std::filesystem::path(out) != std::filesystem::path(*home) / "")
        return std::filesystem::path(out);
      break;
    }
  }
  return std::filesystem::path(*home) / "Documents";
}

std::filesystem::path projects_dir_from(const std::optional<std::string>& home,
                                        const std::optional<std::string>& account_home) {
  const std::filesystem::path profile = home ? *home : account_home ? *account_home : std::string(".");
  return profile / "Vorelle Projects";
}

std::filesystem::path projects_dir() {
  // HOME counts when set, even empty (then the folder is relative to the working folder).
  if (auto home = env::value("HOME")) return projects_dir_from(*home, std::nullopt);
  return projects_dir_from(std::nullopt, account_home_folder());
}

std::optional<std::filesystem::path> app_config_dir() {
  auto config = user_config_dir();
  if (!config) return std::nullopt;
  return *config / "Vorelle" / "config";
}

std::optional<std::filesystem::path> app_data_dir() {
  auto data = user_data_dir();
  if (!data) return std::nullopt;
  return *data / "vorelle" / "Vorelle" / "data";
}

std::optional<std::filesystem::path> app_cache_dir() {
  auto cache = user_cache_dir();
  if (!cache) return std::nullopt;
  return *cache / "vorelle" / "Vorelle" / "cache";
}

std::filesystem::path recordings_dir() {
  if (const auto data = app_data_dir()) return *data / "Recordings";
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  return tmp / "vorelle-recordings";
}

std::optional<std::filesystem::path> models_dir() {
  if (auto folder = env::non_empty("VL_WHISPER_MODELS")) return std::filesystem::path(*folder);
  auto data = user_data_dir();
  if (!data) return std::nullopt;
  return *data / "Vorelle" / "data" / "models";
}

std::string model_mirror_base() {
  return env::without_trailing_slashes(env::value_or("VL_MODEL_MIRROR_BASE", kDefaultModelMirror));
}

}  // namespace vl

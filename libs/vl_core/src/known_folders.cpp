#include "vl_core/known_folders.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace vl {
namespace {

constexpr const char* kDefaultModelMirror = "https://downloads.vorelle.dev/models-v1";

const char* variable(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

std::optional<std::filesystem::path> user_data_dir() {
  if (const char* data = variable("XDG_DATA_HOME")) return std::filesystem::path(data);
  if (const char* home = variable("HOME")) return std::filesystem::path(home) / ".local" / "share";
  return std::nullopt;
}

std::optional<std::filesystem::path> user_config_dir() {
  if (const char* v = variable("XDG_CONFIG_HOME")) return std::filesystem::path(v);
  if (const char* home = variable("HOME")) return std::filesystem::path(home) / ".config";
  return std::nullopt;
}

std::optional<std::filesystem::path> user_cache_dir() {
  if (const char* v = variable("XDG_CACHE_HOME")) return std::filesystem::path(v);
  if (const char* home = variable("HOME")) return std::filesystem::path(home) / ".cache";
  return std::nullopt;
}

std::optional<std::filesystem::path> documents_dir() {
  const char* home = variable("HOME");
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
        out = home;
        v.remove_prefix(5);
      }
      out += v;
      // "$HOME/" alone means the home folder itself, which is no documents folder.
      if (!out.empty() && out.front() == '/' && std::filesystem::path(out) != std::filesystem::path(home) / "")
        return std::filesystem::path(out);
      break;
    }
  }
  return std::filesystem::path(home) / "Documents";
}

std::filesystem::path projects_dir() {
  if (const char* home = variable("HOME")) return std::filesystem::path(home) / "Vorelle Projects";
  return "Vorelle Projects";
}

std::optional<std::filesystem::path> models_dir() {
  if (const char* env = variable("VL_WHISPER_MODELS")) return std::filesystem::path(env);
  auto data = user_data_dir();
  if (!data) return std::nullopt;
  return *data / "Vorelle" / "data" / "models";
}

std::string model_mirror_base() {
  const char* v = variable("VL_MODEL_MIRROR_BASE");
  std::string out = v ? v : kDefaultModelMirror;
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace vl

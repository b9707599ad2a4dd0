#include "vl_core/known_folders.h"

#include <cstdlib>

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

std::optional<std::filesystem::path> user_cache_dir() {
  if (const char* cache = variable("XDG_CACHE_HOME")) return std::filesystem::path(cache);
  if (const char* home = variable("HOME")) return std::filesystem::path(home) / ".cache";
  return std::nullopt;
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

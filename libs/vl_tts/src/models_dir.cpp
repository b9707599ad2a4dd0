/*
 * Picks the models folder from the first of three environment variables that is set and not empty,
 * without checking that the folder exists.
 */
#include "vl_tts/models_dir.h"

#include <cstdlib>

namespace vl_tts {

std::optional<std::filesystem::path> models_dir() {
  if (const char* env = std::getenv("VL_WHISPER_MODELS"); env && *env) return std::filesystem::path(env);
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return std::filesystem::path(data) / "Vorelle" / "models";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "Vorelle" / "models";
  return std::nullopt;
}

}  // namespace vl_tts

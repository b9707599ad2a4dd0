#pragma once
// Per-user folders and the settings of where speech models live and come from.

#include <filesystem>
#include <optional>
#include <string>

namespace vl {

// $XDG_DATA_HOME, else ~/.local/share; none without either.
std::optional<std::filesystem::path> user_data_dir();
// $XDG_CACHE_HOME, else ~/.cache; none without either.
std::optional<std::filesystem::path> user_cache_dir();
// The speech models folder: VL_WHISPER_MODELS when set, else Vorelle/data/models in the user's
// data folder.
std::optional<std::filesystem::path> models_dir();
// The product's model mirror (a path ending in models-v1): VL_MODEL_MIRROR_BASE when set, else
// the build's default; no trailing slash.
std::string model_mirror_base();

}  // namespace vl

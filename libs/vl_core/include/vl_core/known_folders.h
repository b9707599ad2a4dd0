#pragma once
// Per-user folders and the settings of where speech models live and come from.

#include <filesystem>
#include <optional>
#include <string>

namespace vl {

// $XDG_DATA_HOME, else ~/.local/share; none without either.
std::optional<std::filesystem::path> user_data_dir();
// $XDG_CONFIG_HOME, else ~/.config; none without either.
std::optional<std::filesystem::path> user_config_dir();
// $XDG_CACHE_HOME, else ~/.cache; none without either.
std::optional<std::filesystem::path> user_cache_dir();
// The user's documents folder: XDG_DOCUMENTS_DIR of the XDG user dirs file when it names one,
// else ~/Documents; none without a home.
std::optional<std::filesystem::path> documents_dir();
// The folder new projects are saved in: "Vorelle Projects" in HOME (used as it is, even when
// empty), else in the account's home folder from the user database, else in the working folder
// ".". It need not exist.
std::filesystem::path projects_dir();
// The same rule over given answers, for callers and tests that know them.
std::filesystem::path projects_dir_from(const std::optional<std::string>& home,
                                        const std::optional<std::string>& account_home);
// The program's settings folder: Vorelle/config in the user's configuration folder; none
// without one. It need not exist.
std::optional<std::filesystem::path> app_config_dir();
// The program's per-user data and cache folders: vorelle/Vorelle/data in the user's data folder
// and vorelle/Vorelle/cache in the user's cache folder; none without one. They need not exist.
std::optional<std::filesystem::path> app_data_dir();
std::optional<std::filesystem::path> app_cache_dir();
// The folder new recordings go in: Recordings in the program's data folder, else the temporary
// folder's "vorelle-recordings". Only named: nothing is created or tested.
std::filesystem::path recordings_dir();
// The speech models folder: VL_WHISPER_MODELS when set, else Vorelle/data/models in the user's
// data folder.
std::optional<std::filesystem::path> models_dir();
// The product's model mirror (a path ending in models-v1): VL_MODEL_MIRROR_BASE when set, else
// the build's default; no trailing slash.
std::string model_mirror_base();

}  // namespace vl

#pragma once
// The speech models folder and the whisper models kept in it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_transcribe {

// VL_WHISPER_MODELS when set (used as it is), else Vorelle/data/models under the per-user data
// folder ($XDG_DATA_HOME, or ~/.local/share); none when neither can be found.
std::optional<std::filesystem::path> models_dir();

inline constexpr std::string_view no_models_folder = "no folder for speech models";

enum class WhisperModel { Base, Small };

struct WhisperModelInfo {
  WhisperModel model;
  std::string_view name;    // "base", "small"
  std::uint64_t size;       // exact length of the published file
  std::string_view sha256;  // lowercase hex
};
const WhisperModelInfo& whisper_model_info(WhisperModel model);

std::string whisper_file_name(WhisperModel model);  // "ggml-base.bin"
std::optional<std::filesystem::path> whisper_model_path(WhisperModel model);
// The file exists with exactly the published length; anything else is fetched again.
bool whisper_model_installed(WhisperModel model);
// The product's mirror first, then the public whisper model repository.
std::vector<std::string> whisper_model_urls(WhisperModel model);

// Download hosts. Build defaults, each overridable by an environment variable:
//   VL_MODEL_MIRROR_BASE   the product's flat model mirror (ends in "models-v1")
//   VL_WHISPER_MODEL_REPO  the public whisper model repository ("<host>/<owner>/<repo>")
struct DownloadHosts {
  std::string mirror_base;
  std::string whisper_repository;
};
DownloadHosts download_hosts();

}  // namespace vl_transcribe

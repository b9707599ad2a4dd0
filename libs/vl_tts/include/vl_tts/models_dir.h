#pragma once
// The speech models folder: VL_WHISPER_MODELS when set, else "models" in the per-user data
// folder ($XDG_DATA_HOME/Vorelle, else ~/.local/share/Vorelle). Computes the path only.
//
// The voice services own this rule; this is the least of it that the speech engines need
// until those services exist.

#include <filesystem>
#include <optional>

namespace vl_tts {

std::optional<std::filesystem::path> models_dir();

}  // namespace vl_tts

#pragma once
// The stock-voice folder "kokoro-v1.0": the model, the two pronunciation dictionaries and one
// style file per local voice, with their download sources, and the six local voices.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vl_core/result.h"
#include "vl_tts/error.h"

namespace vl_tts {

// One downloadable model file.
struct ModelFile {
  std::string path;    // relative to the model's folder, forward slashes
  std::string url;     // the public download location
  std::string sha256;  // expected digest, 64 lower-case hex digits
  std::uint64_t size = 0;
  friend bool operator==(const ModelFile&, const ModelFile&) = default;
};

struct KokoroVoice {
  std::string_view id;  // "am_..." or "af_..."
  std::string_view name;
  std::string_view sha256;  // of voices/<id>.bin
  bool female = false;
};

// The six local voices, in download order.
const std::vector<KokoroVoice>& kokoro_voices();
const KokoroVoice* kokoro_voice(std::string_view id);

// model.onnx, us_gold.json, us_silver.json and voices/<id>.bin of every voice; a new list.
std::vector<ModelFile> kokoro_downloads();
std::uint64_t kokoro_download_bytes();
// The mirror's location of the file, then its public one.
std::vector<std::string> mirror_url(const ModelFile& file);

// The speech models folder joined with "kokoro-v1.0"; none without a models folder.
std::optional<std::filesystem::path> kokoro_dir();
// Every listed file is a regular file in the folder (sizes and digests are not checked).
bool kokoro_installed();
// Deletes the folder and everything in it; a missing folder is success.
vl::Result<void, Error> remove_kokoro();

}  // namespace vl_tts

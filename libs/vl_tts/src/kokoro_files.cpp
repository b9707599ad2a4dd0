#include "vl_tts/kokoro_files.h"

#include <algorithm>
#include <numeric>
#include <system_error>

#include "vl_core/known_folders.h"

namespace vl_tts {
namespace {

constexpr std::string_view kModelRepo =
    "https://huggingface.co/onnx-community/Kokoro-82M-v1.0-ONNX/resolve/"
    "1939ad2a8e416c0acfeecc08a694d14ef25f2231/";
constexpr std::string_view kDictionaryRepo =
    "https://raw.githubusercontent.com/hexgrad/misaki/fba1236595f2d2bf21d414ba6e57d25256afada3/";

constexpr std::uint64_t kVoiceFileSize = 522'240;

// The expected digests are those of the published files at the pinned revisions. They could
// not be taken from the hosts when this table was written; an empty digest matches no file,
// so a download job refuses every such file until the digest is filled in.
const std::vector<KokoroVoice> kVoices = {
    {"am_fenrir", "Fenrir", "", false}, {"am_michael", "Michael", "", false},
    {"am_puck", "Puck", "", false},     {"af_heart", "Heart", "", true},
    {"af_bella", "Bella", "", true},    {"af_nicole", "Nicole", "", true},
};

std::string join(std::string_view base, std::string_view path) { return std::string(base) + std::string(path); }

}  // namespace

const std::vector<KokoroVoice>& kokoro_voices() { return kVoices; }

const KokoroVoice* kokoro_voice(std::string_view id) {
  auto it = std::find_if(kVoices.begin(), kVoices.end(), [&](const KokoroVoice& v) { return v.id == id; });
  return it == kVoices.end() ? nullptr : &*it;
}

std::vector<ModelFile> kokoro_downloads() {
  std::vector<ModelFile> files = {
      {"model.onnx", join(kModelRepo, "onnx/model.onnx"), "", 325'532'232},
      {"us_gold.json", join(kDictionaryRepo, "misaki/data/us_gold.json"), "", 3'000'469},
      {"us_silver.json", join(kDictionaryRepo, "misaki/data/us_silver.json"), "", 3'099'517},
  };
  for (const KokoroVoice& v : kVoices) {
    const std::string path = "voices/" + std::string(v.id) + ".bin";
    files.push_back({path, join(kModelRepo, path), std::string(v.sha256), kVoiceFileSize});
  }
  return files;
}

std::uint64_t kokoro_download_bytes() {
  const auto files = kokoro_downloads();
  return std::accumulate(files.begin(), files.end(), std::uint64_t{0},
                         [](std::uint64_t sum, const ModelFile& f) { return sum + f.size; });
}

std::vector<std::string> mirror_url(const ModelFile& file) {
  std::string flat = file.path;
  std::replace(flat.begin(), flat.end(), '/', '-');
  return {vl::model_mirror_base() + "/kokoro-" + flat, file.url};
}

std::optional<std::filesystem::path> kokoro_dir() {
  auto models = vl::models_dir();
  if (!models) return std::nullopt;
  return *models / "kokoro-v1.0";
}

bool kokoro_installed() {
  auto dir = kokoro_dir();
  if (!dir) return false;
  for (const ModelFile& f : kokoro_downloads()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*dir / f.path, ec)) return false;
  }
  return true;
}

vl::Result<void, Error> remove_kokoro() {
  auto dir = kokoro_dir();
  if (!dir) return {};
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(*dir, ec))) return {};
  std::filesystem::remove_all(*dir, ec);
  if (ec) return vl::Err(Error{fill("removing {}", dir->string()), ec.message()});
  return {};
}

}  // namespace vl_tts

/*
 * Knows which files the Kokoro voices need, where they come from and where they are kept.
 * kokoro_downloads() is the common list behind both the total size and the installed check, so a
 * new voice in the table reaches them without further changes. kokoro_dir() names the folder that
 * the check and the removal work on. Hosts are looked up again whenever the list is built.
 */
#include "vl_tts/kokoro_files.h"

#include <algorithm>
#include <numeric>
#include <system_error>

#include "vl_core/env.h"
#include "vl_core/known_folders.h"

namespace vl_tts {
namespace {

// The public hosts at the pinned revisions; VL_KOKORO_MODEL_REPO and VL_MISAKI_DATA_REPO put
// others in their place (a test's server).
constexpr std::string_view kModelRepo =
    "https://huggingface.co/onnx-community/Kokoro-82M-v1.0-ONNX/resolve/"
    "1939ad2a8e416c0acfeecc08a694d14ef25f2231";
constexpr std::string_view kDictionaryRepo =
    "https://raw.githubusercontent.com/hexgrad/misaki/fba1236595f2d2bf21d414ba6e57d25256afada3";

// Shared by all voices, so a voice file of another size would need a size of its own in the table.
constexpr std::uint64_t kVoiceFileSize = 522'240;

// The published digests of the files at the pinned revisions.
const std::vector<KokoroVoice> kVoices = {
    {"am_fenrir", "Fenrir", "c27989f741f7ee34d273a39d8a595cc0837d35f5ced9a29b7cc162614616df43", false},
    {"am_michael", "Michael", "1d1f21dd8da39c30705cd4c75d039d265e9bc4a2a93ed09bc9e1b1225eb95ba1", false},
    {"am_puck", "Puck", "fcf73c989033e9233e0b98713eca600c8c74dcc1614b37009d5450ff4a2274a0", false},
    {"af_heart", "Heart", "d583ccff3cdca2f7fae535cb998ac07e9fcb90f09737b9a41fa2734ec44a8f0b", true},
    {"af_bella", "Bella", "f69d836209b78eb8c66e75e3cda491e26ea838a3674257e9d4e5703cbaf55c8b", true},
    {"af_nicole", "Nicole", "cd2191ab31b914ed7b318416b0e4440fdf392ddad9106a060819aa600a64f59a", true},
};

std::string model_host() { return vl::env::without_trailing_slashes(vl::env::value_or("VL_KOKORO_MODEL_REPO", kModelRepo)); }
std::string dictionary_host() {
  return vl::env::without_trailing_slashes(vl::env::value_or("VL_MISAKI_DATA_REPO", kDictionaryRepo));
}
// Expects a base without a trailing slash, which the two host functions see to.
std::string join(std::string_view base, std::string_view path) { return std::string(base) + "/" + std::string(path); }

}  // namespace

const std::vector<KokoroVoice>& kokoro_voices() { return kVoices; }

// The match is exact, including case, and an unknown id gives nullptr. The pointer leads into
// kVoices and must not be freed. Static initialisers in other source files must not call this, as
// the table may not be built yet.
const KokoroVoice* kokoro_voice(std::string_view id) {
  auto it = std::find_if(kVoices.begin(), kVoices.end(), [&](const KokoroVoice& v) { return v.id == id; });
  return it == kVoices.end() ? nullptr : &*it;
}

// Local and remote paths can differ: the model lies under onnx/ on the host but at the top of the
// local folder. Voice files use the same path in both places.
std::vector<ModelFile> kokoro_downloads() {
  std::vector<ModelFile> files = {
      {"model.onnx", join(model_host(), "onnx/model.onnx"), "8fbea51ea711f2af382e88c833d9e288c6dc82ce5e98421ea61c058ce21a34cb",
       325'532'232},
      {"us_gold.json", join(dictionary_host(), "misaki/data/us_gold.json"),
       "dc414872a49a28ae6c141463d502fd945f3b2fde040484fdc47d00cc4612686f", 3'000'469},
      {"us_silver.json", join(dictionary_host(), "misaki/data/us_silver.json"),
       "de8f67be911bb6c659187b4a65fd966b6a30e56350e0f790d763210b053ac475", 3'099'517},
  };
  for (const KokoroVoice& v : kVoices) {
    const std::string path = "voices/" + std::string(v.id) + ".bin";
    files.push_back({path, join(model_host(), path), std::string(v.sha256), kVoiceFileSize});
  }
  return files;
}

std::uint64_t kokoro_download_bytes() {
  const auto files = kokoro_downloads();
  // The initial value fixes the type of the sum, so it is added up in 64 bits. The present list
  // comes to 334,765,658 bytes.
  return std::accumulate(files.begin(), files.end(), std::uint64_t{0},
                         [](std::uint64_t sum, const ModelFile& f) { return sum + f.size; });
}

// Gives the mirror address first and the file's own source second. The mirror uses flat names:
// "voices/am_puck.bin" becomes "kokoro-voices-am_puck.bin".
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

// Checks presence alone, not size or digest, so a damaged file still counts as installed. A file
// system error counts as a missing file.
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
  // Looks at the link itself, so a symbolic link whose target is gone is still found and removed.
  // A folder that does not exist counts as success.
  if (!std::filesystem::exists(std::filesystem::symlink_status(*dir, ec))) return {};
  std::filesystem::remove_all(*dir, ec);
  if (ec) return vl::Err(Error{fill("removing {}", dir->string()), ec.message()});
  return {};
}

}  // namespace vl_tts

/*
 * Ties each whisper model to its file name, place in the models folder, length, hash and download
 * addresses. The table below feeds the other functions: names and sizes come from it, while the
 * hosts come from settings with built-in defaults. A caller checks whisper_model_installed first
 * and needs the addresses only when that fails.
 */
#include "vl_transcribe/models.h"

#include "vl_core/env.h"
#include "vl_core/known_folders.h"

#include <array>
#include <system_error>

namespace vl_transcribe {
namespace {

// whisper_model_info uses the enum value as the index, so the rows must stand in the order of
// WhisperModel's values.
constexpr std::array<WhisperModelInfo, 2> whisper_models{{
    {WhisperModel::Base, "base", 147'951'465, "60ed5bc3dd14eea856493d334349b405782ddcaf0028d4b5df4088345fba2efe"},
    {WhisperModel::Small, "small", 487'601'967, "1be3a9b2063867b937e64e2ec7483364a79917e157fa98c5d94b5c1fffea987b"},
}};

constexpr std::string_view default_whisper_repository = "https://huggingface.co/ggerganov/whisper.cpp";

// A base address from its variable (unset or empty: the default), without trailing slashes.
std::string setting(const char* variable, std::string_view fallback) {
  // Trailing slashes go because whisper_model_urls puts its own "/" after the base.
  return vl::env::without_trailing_slashes(vl::env::value_or(variable, fallback));
}

}  // namespace

std::optional<std::filesystem::path> models_dir() { return vl::models_dir(); }

const WhisperModelInfo& whisper_model_info(WhisperModel model) {
  return whisper_models[static_cast<std::size_t>(model)];
}

std::string whisper_file_name(WhisperModel model) {
  return "ggml-" + std::string(whisper_model_info(model).name) + ".bin";
}

std::optional<std::filesystem::path> whisper_model_path(WhisperModel model) {
  auto dir = models_dir();
  if (!dir) return std::nullopt;
  return *dir / whisper_file_name(model);
}

// Compares the length but not the hash, so a truncated file counts as not installed. The
// error_code overloads turn a file system failure into "not installed" instead of an exception.
bool whisper_model_installed(WhisperModel model) {
  auto path = whisper_model_path(model);
  if (!path) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*path, ec)) return false;
  auto size = std::filesystem::file_size(*path, ec);
  return !ec && size == whisper_model_info(model).size;
}

// The order matters: download_verified tries the mirror first and reaches the repository only when
// the mirror fails. Both serve the same name, "ggml-base.bin" for Base.
std::vector<std::string> whisper_model_urls(WhisperModel model) {
  const auto hosts = download_hosts();
  const auto file = whisper_file_name(model);
  return {hosts.mirror_base + "/" + file, hosts.whisper_repository + "/resolve/main/" + file};
}

DownloadHosts download_hosts() {
  return {vl::model_mirror_base(),
          setting("VL_WHISPER_MODEL_REPO", default_whisper_repository)};
}

}  // namespace vl_transcribe

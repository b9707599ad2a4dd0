/*
 * Returns the path of an installed model straight away, and otherwise creates the models folder
 * and downloads the file to that same path, where the next call finds it.
 */
#include "vl_transcribe/whisper_model_fetch.h"

namespace vl_transcribe {

vl::Result<std::filesystem::path, Error> ensure_whisper_model(WhisperModel model, const ByteProgress& progress,
                                                              std::stop_token cancel) {
  auto path = whisper_model_path(model);
  if (!path) return vl::Err(Error{std::string(no_models_folder), {}});
  // Comes before any folder is created, so an installed model needs neither the network nor write
  // access.
  if (whisper_model_installed(model)) return *path;
  const auto folder = path->parent_path();
  if (folder.empty()) return vl::Err(Error{"models folder", {}});
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return vl::Err(Error::wrap("creating " + folder.string(), ec.message()));
  auto r = download_verified(whisper_model_urls(model), *path, whisper_model_info(model).sha256, progress, cancel);
  if (!r) return vl::Err(std::move(r).error());
  return *path;
}

}  // namespace vl_transcribe

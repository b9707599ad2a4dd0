#pragma once
// The two speech model sets the voice jobs fetch before they read: the stock voices
// ("kokoro-v1.0", product mirror first) and the voice clone ("chatterbox-turbo-q4").

#include "vl_core/result.h"
#include "vl_transcribe/model_set.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

namespace vl_services::narration {

// The download of a set with its folder; none without a speech models folder.
std::optional<vl_transcribe::SetDownload> kokoro_set();
std::optional<vl_transcribe::SetDownload> clone_set();

// Makes sure every file of the set is there (under the set's lock) and returns its folder.
// "cancelled" when `cancel` is set while a file downloads.
vl::Result<std::filesystem::path, std::string> download_kokoro_models(const std::atomic<bool>& cancel,
                                                                      const vl_transcribe::SetProgress& progress);
vl::Result<std::filesystem::path, std::string> download_clone_models(const std::atomic<bool>& cancel,
                                                                     const vl_transcribe::SetProgress& progress);

}  // namespace vl_services::narration

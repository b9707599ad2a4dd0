#pragma once
// A model made of several files that are fetched as one set (the stock voices, the voice
// clone): every missing file is downloaded and verified in order under the set's process-wide
// lock, which every job that checks or fetches the set holds for the whole set.

#include "vl_core/result.h"
#include "vl_transcribe/download.h"
#include "vl_transcribe/error.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

namespace vl_transcribe {

enum class ModelSet { Kokoro, Clone };

struct SetFile {
  std::string path;                    // relative to the set's folder, forward slashes
  std::vector<std::string> locations;  // tried in order
  std::string sha256;
  std::uint64_t size = 0;  // as listed: the progress counts it, whatever the server announces
};

struct SetDownload {
  ModelSet set;
  std::filesystem::path folder;
  std::string subfolder;  // made with the folder ("voices", "onnx")
  std::vector<SetFile> files;
  std::uint64_t total = 0;  // the set's size for progress
};

using SetProgress = std::function<void(const DownloadProgress&)>;

// The lock of one set; taken by download_set() itself.
std::mutex& set_lock(ModelSet set);
// Every listed file is a regular file (sizes and digests are not checked).
bool set_complete(const std::filesystem::path& folder, const std::vector<SetFile>& files);
// Downloads the missing files; a complete set makes no request and reports nothing. Files
// finished before a failure stay.
vl::Result<void, Error> download_set(const SetDownload& download, const SetProgress& progress, std::stop_token cancel);
// The same for a caller that already holds the set's lock.
vl::Result<void, Error> download_set_locked(const SetDownload& download, const SetProgress& progress,
                                            std::stop_token cancel);

}  // namespace vl_transcribe

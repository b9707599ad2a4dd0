/*
 * Downloads the files of a model set that are not yet on disk, one after another under the set's
 * mutex, and reports progress over the whole set. A file that exists counts as complete: its size
 * and hash are not looked at again.
 */
#include "vl_transcribe/model_set.h"

#include "vl_core/file_checks.h"

#include <algorithm>

namespace vl_transcribe {

std::mutex& set_lock(ModelSet set) {
  static std::mutex kokoro;
  static std::mutex clone;
  return set == ModelSet::Kokoro ? kokoro : clone;
}

bool set_complete(const std::filesystem::path& folder, const std::vector<SetFile>& files) {
  return std::all_of(files.begin(), files.end(), [&](const SetFile& f) { return vl::is_file(folder / f.path); });
}

// The caller must already hold set_lock(d.set). Calling download_set instead while holding it
// would deadlock, as std::mutex is not recursive.
vl::Result<void, Error> download_set_locked(const SetDownload& d, const SetProgress& progress, std::stop_token cancel) {
  std::error_code ec;
  std::filesystem::create_directories(d.folder / d.subfolder, ec);
  if (ec) return vl::Err(Error::wrap("creating " + d.folder.string(), ec.message()));
  std::uint64_t done = 0;
  // Files already present count in full from the start. With sizes 10 and 30 and the first on
  // disk, progress begins at 10.
  for (const SetFile& f : d.files)
    if (vl::is_file(d.folder / f.path)) done += f.size;
  for (const SetFile& f : d.files) {
    const std::filesystem::path destination = d.folder / f.path;
    if (vl::is_file(destination)) continue;
    auto fetched = download_verified(
        f.locations, destination, f.sha256,
        [&](std::uint64_t received, std::optional<std::uint64_t>) {
          // Capped at the listed size, so a longer response cannot run into the next file's share:
          // done 10, size 30 and received 35 reports 40.
          if (progress) progress(DownloadProgress{done + std::min(received, f.size), d.total});
        },
        cancel);
    // Files fetched before the failure stay on disk, and the next call skips them.
    if (!fetched) return fetched;
    done += f.size;
  }
  return {};
}

vl::Result<void, Error> download_set(const SetDownload& d, const SetProgress& progress, std::stop_token cancel) {
  std::lock_guard lock(set_lock(d.set));
  return download_set_locked(d, progress, cancel);
}

}  // namespace vl_transcribe

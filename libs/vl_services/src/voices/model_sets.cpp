/*
 * Describes the two sets of speech model files, Kokoro and clone, and downloads either of them by
 * one shared path. A set pairs a folder with the files that belong in it, each with its addresses,
 * checksum and size. Callers cancel through an atomic flag, which is watched on a separate thread
 * while the download runs.
 */
#include "vl_services/model_sets.h"

#include "vl_services/service_texts.h"
#include "vl_tts/clone.h"
#include "vl_tts/clone_files.h"
#include "vl_tts/kokoro_files.h"

#include <chrono>
#include <stop_token>
#include <thread>

namespace vl_services::narration {
namespace {

namespace fs = std::filesystem;
using vl_transcribe::SetDownload;
using vl_transcribe::SetFile;

// The downloads stop through a stop token, the jobs through a shared flag: a watcher turns one
// into the other for the length of a download.
class CancelWatch {
 public:
  // The thread keeps a reference to `flag`, so the flag must outlive this object. It looks every
  // 20 ms, so a cancel reaches the download after about that long.
  explicit CancelWatch(const std::atomic<bool>& flag)
      : watcher_([this, &flag](std::stop_token done) {
          // `done` is the thread's own token, set when the jthread is destroyed. It ends the loop
          // once the download is over and has nothing to do with cancel_.
          while (!done.stop_requested()) {
            if (flag.load()) {
              cancel_.request_stop();
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  std::stop_token token() const { return cancel_.get_token(); }

 private:
  // Declared before watcher_ so that it exists before the thread starts and may use it.
  std::stop_source cancel_;
  std::jthread watcher_;  // last: stopped and joined first
};

vl::Result<fs::path, std::string> fetch(const std::optional<SetDownload>& set, const std::atomic<bool>& cancel,
                                       const vl_transcribe::SetProgress& progress) {
  // An empty set means that the models folder could not be found.
  if (!set) return vl::Err(no_speech_models_dir_error());
  // A raised flag stops the call here only if files are still missing; a complete set goes on to
  // download_set.
  if (cancel.load() && !vl_transcribe::set_complete(set->folder, set->files)) return vl::Err(std::string("cancelled"));
  CancelWatch watch(cancel);
  auto fetched = vl_transcribe::download_set(*set, progress, watch.token());
  if (!fetched) return vl::Err(fetched.error().text());
  return set->folder;
}

}  // namespace

std::optional<SetDownload> kokoro_set() {
  auto dir = vl_tts::kokoro_dir();
  if (!dir) return std::nullopt;
  SetDownload d{vl_transcribe::ModelSet::Kokoro, *dir, "voices", {}, vl_tts::kokoro_download_bytes()};
  // The addresses come from mirror_url here, while clone_set gives each file a list with its
  // single url.
  for (const vl_tts::ModelFile& f : vl_tts::kokoro_downloads())
    d.files.push_back(SetFile{f.path, vl_tts::mirror_url(f), f.sha256, f.size});
  return d;
}

std::optional<SetDownload> clone_set() {
  auto dir = vl_tts::clone::model_dir();
  if (!dir) return std::nullopt;
  SetDownload d{vl_transcribe::ModelSet::Clone, *dir, "onnx", {}, vl_tts::clone::kDownloadBytes};
  for (const vl_tts::ModelFile& f : vl_tts::clone::downloads()) d.files.push_back(SetFile{f.path, {f.url}, f.sha256, f.size});
  return d;
}

vl::Result<fs::path, std::string> download_kokoro_models(const std::atomic<bool>& cancel,
                                                         const vl_transcribe::SetProgress& progress) {
  return fetch(kokoro_set(), cancel, progress);
}

vl::Result<fs::path, std::string> download_clone_models(const std::atomic<bool>& cancel,
                                                        const vl_transcribe::SetProgress& progress) {
  return fetch(clone_set(), cancel, progress);
}

}  // namespace vl_services::narration

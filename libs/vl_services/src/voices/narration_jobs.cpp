/*
 * Makes voice previews and reads batches of narration requests, choosing the engine from the voice
 * id. preview_voice asks the voice catalog first, then tests for the user's own voice, then for a
 * Kokoro stock voice, and fails when none matches. read_batch fetches whatever models its requests
 * need, then hands them one by one to read_aloud and stops at the first error.
 */
#include "vl_services/narration_jobs.h"

#include "cached_preview.h"
#include "vl_services/model_sets.h"
#include "vl_services/my_voice.h"
#include "vl_services/read_aloud.h"
#include "vl_services/read_with_my_voice.h"
#include "vl_services/studio_reading.h"
#include "vl_services/voice_previews.h"
#include "vl_tts/elevenlabs.h"
#include "vl_tts/kokoro.h"
#include "vl_tts/kokoro_files.h"
#include "vl_tts/voices.h"

#include <algorithm>

namespace vl_services::narration {
namespace fs = std::filesystem;

namespace {

// The cache is looked up before the recording is loaded or models are fetched, so a cached preview
// plays with no download. Its path is built from the creation time as well as the id.
vl::Result<vl_tts::Speech, std::string> preview_my_voice(std::string_view voice, const std::atomic<bool>& cancel,
                                                         const vl_transcribe::SetProgress& progress) {
  auto found = my_voice::find(voice);
  if (!found) return vl::Err(std::string("You have not made your voice yet. Make it under Narration → My voice."));
  const auto path = preview_path(found->id, found->created_at);
  if (auto cached = cached_preview(path)) return std::move(*cached);
  auto reference = my_voice::reference_samples(found->id);
  if (!reference) return vl::Err(reference.error());
  if (auto models = download_clone_models(cancel, progress); !models) return vl::Err(models.error());
  auto speech = read_with_my_voice(kPreviewSentence, *reference, cancel);
  if (!speech) return speech;
  // Saving is best effort: if it fails, the speech is still returned and the next preview is
  // generated anew.
  if (path) (void)save_preview(*path, speech->samples);
  return speech;
}

}  // namespace

bool is_my_voice_id(std::string_view voice) {
  // Indexing at the prefix's length stays in range because equality was ruled out first, so a
  // voice that starts with the prefix is longer than it. An id that goes on with anything but ':'
  // is refused.
  return voice == my_voice::kOldestVoiceId ||
         (voice.starts_with(my_voice::kOldestVoiceId) && voice[my_voice::kOldestVoiceId.size()] == ':');
}

vl::Result<vl_tts::Speech, std::string> preview_voice(std::string_view voice, const std::optional<std::string>& language,
                                                      double speed, const std::atomic<bool>& cancel,
                                                      const vl_transcribe::SetProgress& progress) {
  if (vl_tts::voices::find(voice)) return studio_preview(voice, speed, language);
  // The catalog branch above takes neither cancel nor progress; from here on both reach the model
  // downloads.
  if (is_my_voice_id(voice)) return preview_my_voice(voice, cancel, progress);
  const vl_tts::KokoroVoice* stock = vl_tts::kokoro_voice(voice);
  if (!stock) return vl::Err(std::string("unknown voice"));
  auto folder = download_kokoro_models(cancel, progress);
  if (!folder) return vl::Err(folder.error());
  auto engine = vl_tts::kokoro::engine(*folder);
  if (!engine) return vl::Err(engine.error().text());
  auto speech = (*engine)->synthesize(kPreviewSentence, *stock, static_cast<float>(speed));
  if (!speech) return vl::Err(speech.error().text());
  return std::move(*speech);
}

vl::Result<std::vector<NarrationTake>, std::string> read_batch(const std::vector<NarrationRequest>& requests,
                                                               const fs::path& package,
                                                               const std::atomic<bool>& cancel,
                                                               const vl_transcribe::SetProgress& progress) {
  auto any = [&](auto pred) { return std::any_of(requests.begin(), requests.end(), pred); };
  // Models are fetched before the first reading because read_aloud has no cancel or progress to
  // pass on. Here the caller can watch the download and stop it.
  if (any([](const NarrationRequest& r) { return vl_tts::kokoro_voice(r.voice) != nullptr; }))
    if (auto models = download_kokoro_models(cancel, progress); !models) return vl::Err(models.error());
  if (any([](const NarrationRequest& r) { return is_my_voice_id(r.voice); }))
    if (auto models = download_clone_models(cancel, progress); !models) return vl::Err(models.error());
  std::vector<NarrationTake> takes;
  for (const NarrationRequest& r : requests) {
    // Cancelling takes effect between requests; a reading already begun runs to its end.
    if (cancel.load()) return vl::Err(std::string("cancelled"));
    auto take = read_aloud(package, r.text, r.voice, r.speed, r.language);
    if (!take) return vl::Err(take.error());
    // Takes keep the order of the requests, and an empty batch gives an empty list.
    takes.push_back({take->file_name, r.text, r.voice, r.replaces, take->duration_ms, r.at});
  }
  return takes;
}

}  // namespace vl_services::narration

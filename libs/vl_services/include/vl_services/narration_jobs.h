#pragma once
// The narration panel's two reading jobs, as library work that the application's worker threads
// run: the preview line of a voice, and a batch of scripts read into takes after the model sets
// the batch needs were fetched once.

#include "vl_core/result.h"
#include "vl_transcribe/model_set.h"
#include "vl_tts/speech.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_services::narration {

inline constexpr std::string_view kPreviewSentence = "Hi! This is how I sound reading your video's narration.";

struct NarrationRequest {
  std::string text;
  std::string voice;
  std::optional<std::string> language;
  std::optional<std::string> replaces;  // the voice-over read again; none for a new take
  double speed = 1.0;
  double at = 0;  // ms: where a new take starts
};

struct NarrationTake {
  std::string file;
  std::string text;
  std::string voice;
  std::optional<std::string> replaces;
  double duration_ms = 0;
  double at = 0;
};

// "my_voice", or "my_voice:" and more.
bool is_my_voice_id(std::string_view voice);

// The preview of a catalogue, recorded or stock voice. A recorded voice's preview is read once
// and then played from its file; a file that does not decode is removed and read again.
vl::Result<vl_tts::Speech, std::string> preview_voice(std::string_view voice, const std::optional<std::string>& language,
                                                      double speed, const std::atomic<bool>& cancel,
                                                      const vl_transcribe::SetProgress& progress);

// Fetches each model set the batch needs once (stock voices first), then reads the requests in
// order; "cancelled" when `cancel` is set before a request. Takes read before a failure stay in
// the package but are not returned.
vl::Result<std::vector<NarrationTake>, std::string> read_batch(const std::vector<NarrationRequest>& requests,
                                                               const std::filesystem::path& package,
                                                               const std::atomic<bool>& cancel,
                                                               const vl_transcribe::SetProgress& progress);

}  // namespace vl_services::narration

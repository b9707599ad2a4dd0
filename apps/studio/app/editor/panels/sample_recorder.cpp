#include "app/editor/panels/sample_recorder.h"

#include "app/editor/panels/takes.h"
#include "ui/repaint.h"
#include "vl_core/known_folders.h"

#include <type_traits>

namespace vorelle::panels {

std::optional<std::filesystem::path> my_voice_folder() {
  const auto cache = vl::app_cache_dir();
  if (!cache) return std::nullopt;
  return *cache / "my-voice-recordings";
}

void SampleRecorder::stop_and_save() {
  if (!take) return;
  MicCapture capture = std::move(*take);
  take.reset();
  const auto folder = my_voice_folder();
  if (!folder) return;  // the capture ends with it
  if (ending_take) take_saved(true);
  ending_take = EndingTake::start(std::move(capture), std::chrono::steady_clock::now(), std::chrono::system_clock::now(),
                                  *folder, [] { ui::request_global_repaint(); });
}

void SampleRecorder::take_saved(bool wait) {
  if (!ending_take) return;
  std::optional<EndedTake> ended = wait ? ending_take->wait() : ending_take->poll();
  if (!ended) return;
  ending_take.reset();
  if (!ended->outcome) {
    step1_message = "Could not save the recording: " + ended->outcome.error();
    return;
  }
  const auto* saved = std::get_if<FinishedTake>(&*ended->outcome);
  if (!saved) {
    step1_message = "Too short: hold on and read the text aloud, then press Stop.";
    return;
  }
  const std::filesystem::path path = ended->folder / saved->file_name;
  recordings.push_back({path, std::nullopt, saved->duration_ms, saved->silent, saved->distorted});
  if (saved->silent) {
    step1_message = "That recording is silent: the microphone sent no voice (muted, or its input volume is too low?).";
    return;
  }
  chosen.push_back(path);
  if (saved->distorted)
    step1_message = "That recording is distorted: the microphone was too loud. Lower its input volume or move back, "
                    "and record again.";
  else
    step1_message.reset();
}

void SampleRecorder::cancel() {
  take.reset();
  meter.reset();
  replace_id.reset();
  level_history.clear();
  open = false;
}

}  // namespace vorelle::panels

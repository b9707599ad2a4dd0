/*
 * Turns a stopped microphone take into a recording the form can offer. stop_and_save() moves the
 * live capture into ending_takes, where it is finished, and take_saved() later hands each ended
 * take to offer(), which updates the lists and the step 1 message. A take can thus be recorded
 * while earlier ones are still being finished.
 */
#include "app/editor/panels/sample_recorder.h"

#include "app/editor/panels/takes.h"
#include "vl_core/known_folders.h"

#include <type_traits>

namespace vorelle::panels {

std::optional<std::filesystem::path> my_voice_folder() {
  const auto cache = vl::app_cache_dir();
  if (!cache) return std::nullopt;
  return *cache / "my-voice-recordings";
}

namespace {

// A finished sample in the form's list, with the message it earns.
void offer(SampleRecorder& form, EndedTake ended) {
  if (!ended.outcome) {
    form.step1_message = "Could not save the recording: " + ended.outcome.error();
    return;
  }
  // The outcome holds something other than a finished take when the recording was too short;
  // nothing is listed then.
  const auto* saved = std::get_if<FinishedTake>(&*ended.outcome);
  if (!saved) {
    form.step1_message = "Too short: hold on and read the text aloud, then press Stop.";
    return;
  }
  const std::filesystem::path path = ended.folder / saved->file_name;
  form.recordings.push_back({path, std::nullopt, saved->duration_ms, saved->silent, saved->distorted});
  if (saved->silent) {
    // A silent take stays in the list with its flag but is not chosen; a distorted one is chosen
    // despite its warning.
    form.step1_message =
        "That recording is silent: the microphone sent no voice (muted, or its input volume is too low?).";
    return;
  }
  form.chosen.push_back(path);
  if (saved->distorted)
    form.step1_message = "That recording is distorted: the microphone was too loud. Lower its input volume or move "
                         "back, and record again.";
  else
    form.step1_message.reset();
}

}  // namespace

void SampleRecorder::stop_and_save() {
  if (!take) return;
  MicCapture capture = std::move(*take);
  // Moving out of an optional leaves it holding a value, so without the reset a second stop would
  // start ending the emptied capture.
  take.reset();
  const auto folder = my_voice_folder();
  if (!folder) return;  // the capture ends with it
  ending_takes.push_back(EndingTake::start(std::move(capture), *folder));
}

void SampleRecorder::take_saved(bool wait) {
  take_ended(ending_takes, wait, [this](EndedTake ended) { offer(*this, std::move(ended)); });
}

// Leaves ending_takes alone: a take stopped before the form was cancelled is still offered by the
// next take_saved() that finds it finished.
void SampleRecorder::cancel() {
  take.reset();
  meter.reset();
  replace_id.reset();
  level_history.clear();
  open = false;
}

}  // namespace vorelle::panels

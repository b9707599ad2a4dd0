#pragma once
// The My voice form's record, kept by the editor while the user works elsewhere in the
// sidebar: the make-voice and studio jobs, the take being recorded and the idle meter, the
// recordings offered and the ones chosen, the typed name and consent, and the form's messages.

#include "app/editor/panels/ending_take.h"
#include "app/editor/panels/mic_capture.h"
#include "app/editor/panels/mic_meter.h"
#include "app/jobs/my_voice_messages.h"
#include "vl_core/channel.h"
#include "vl_core/env.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorelle::panels {

// One recording the form offers: a take recorded in it (no label) or a dropped audio file
// (its file name).
struct SampleRecording {
  std::filesystem::path path;
  std::optional<std::string> label;
  double duration_ms = 0;
  bool silent = false, distorted = false;
};

inline constexpr std::size_t kLevelHistory = 48;

struct SampleRecorder {
  std::optional<std::pair<std::uint64_t, std::uint64_t>> job_download;  // bytes received, in all
  std::optional<vl::Receiver<jobs::MyVoiceMsg>> job;                           // the make-voice job
  std::uint8_t job_stage = 0;
  std::optional<MicCapture> take;
  std::vector<EndingTake> ending_takes;  // stopped takes being finished, oldest first
  std::optional<MicMeter> meter;
  // The studio version's job (making or removing it): its one message is its error, or none
  // when it succeeded.
  std::optional<vl::Receiver<jobs::StudioOutcome>> studio_job;
  std::vector<std::filesystem::path> chosen;  // in the order of ticking
  std::string name;
  std::vector<SampleRecording> recordings;
  std::deque<float> level_history;  // 0..1, oldest first
  std::optional<std::string> pending_voice;  // the voice the last job made, for the panel to take
  std::optional<std::string> step3_message;
  std::optional<std::string> replace_id;  // the voice the new one replaces
  std::optional<std::string> step1_message;
  std::optional<std::string> studio_message;
  std::optional<float> job_progress;
  std::optional<std::chrono::steady_clock::time_point> last_sample_at, last_drawn_at;
  bool consent = false;     // "This is my own voice"
  bool keep_noise = false;  // the inverse of "Reduce background noise"
  // Open from the start when VL_MY_VOICE_FORM asks for it: the editor makes the record when it
  // opens a project.
  bool open = vl::env::is_set("VL_MY_VOICE_FORM");

  // The make-voice job runs and counts as busy.
  bool busy() const { return job.has_value() && job_stage != jobs::kIdleStage; }
  // Ends the take into the recordings folder, finished off the interface thread. Nothing
  // without a take; a take is dropped without a folder.
  void stop_and_save();
  // Each ended take once it is finished (with `wait`, waiting for it): the recording is offered
  // with the message it earns, and a take that keeps voice is chosen too.
  void take_saved(bool wait = false);
  // Drops the take unsaved and the meter, forgets the levels and the voice to replace, and
  // closes the form; the recordings, the choice, the name and the boxes stay.
  void cancel();
};

// "my-voice-recordings" in the program's cache folder; none without one.
std::optional<std::filesystem::path> my_voice_folder();

}  // namespace vorelle::panels

#pragma once
// The My voice panel's state as the editor polls it: the studio-voice job, the panel's
// microphone streams, and the job that gets the user's own voice ready.

#include "app/editor/panels/voice/mic_capture.h"
#include "app/editor/panels/voice/mic_meter.h"
#include "vl_core/channel.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vorelle::editor {
struct MyVoiceForm;
}

namespace vorelle::voice {

namespace msg {
struct Stage { std::uint8_t stage = 0; };
// The voice model's bytes received and in all; the counts are shown only while `counting` is
// on and `done` is off.
struct Download { std::uint64_t received = 0, total = 0; bool counting = false, done = false; };
struct Fraction { float value = 0; };
struct Outcome { bool failed = false; std::string text; };
}  // namespace msg
using MyVoiceMsg = std::variant<msg::Stage, msg::Download, msg::Fraction, msg::Outcome>;

using StudioOutcome = std::optional<std::string>;

// The stage in which the panel does not count the job as busy.
inline constexpr std::uint8_t kIdleStage = 2;

struct MyVoicePanel {
  // The studio version's job (making or removing it): its one message is its error, or none
  // when it succeeded.
  std::optional<vl::Receiver<StudioOutcome>> studio_job;
  std::optional<std::string> studio_result;  // the last studio job's error

  std::optional<voice::MicCapture> recorder;
  std::optional<voice::MicMeter> meter;
  std::optional<std::chrono::steady_clock::time_point> meter_shown_at;
  std::vector<float> meter_levels;

  std::optional<vl::Receiver<MyVoiceMsg>> job;
  std::uint8_t stage = 0;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> download;
  std::optional<float> fraction;
  std::optional<std::string> result, error;
  bool consent = false;  // "This is my own voice"
};

// Closes the panel's microphone streams and clears the form's take and values.
void reset_form(MyVoicePanel& panel, editor::MyVoiceForm& form);

}  // namespace vorelle::voice

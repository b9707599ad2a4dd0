#pragma once
// The rows the voice panels show of their running jobs: the narration job with its model
// download and its Cancel button, the job that makes the user's own voice with one bar for the
// whole job, and the numbered step of an instruction list. Each reads the job's state only.

#include "app/editor/panels/sample_recorder.h"
#include "ui/context.h"
#include "ui/painter.h"
#include "vl_transcribe/download.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace vorelle::jobs::narration {
struct NarrationState;
}

namespace vorelle::panels {

// What the narration row shows of the running narration job.
struct NarrationStatus {
  std::uint8_t phase = 0;  // 0 the voice model downloads, 1 a preview is prepared, 2 takes are read
  std::size_t takes = 0;   // the takes the job reads
  bool elevenlabs = false;  // every take is read with a backend voice
  std::optional<vl_transcribe::DownloadProgress> progress;  // the job's last download report
  std::stop_source cancel;  // the job's stop request, shared with its worker
};

// What the row shows of the slot's running job; none while the slot is idle.
std::optional<NarrationStatus> narration_status(const jobs::narration::NarrationState& state);
// The row's text, and the download's fraction when the row shows a bar.
std::string narration_status_text(const NarrationStatus& status);
std::optional<float> narration_status_bar(const NarrationStatus& status);
// Nothing without a job; else the text (after a spinner, or above the bar) and "Cancel", which
// asks the job to stop.
void narration_status_row(ui::Context& ctx, const std::optional<NarrationStatus>& status);

// The share of the whole make-voice job done, and the name of its current step.
struct ModelProgress {
  float fraction = 0;
  std::string step;
};
ModelProgress model_progress(const SampleRecorder& form);
// While the job runs: its bar and "Making your voice… {}% · {}"; then, running or not, the
// form's step 3 message (the job's last error) in the danger colour.
void model_status(ui::Context& ctx, const SampleRecorder& form);

// A label of `size` points in `color` wrapped to the available width (a message, an advice line).
void panel_label(float size, ui::Rgba color, std::string_view text);

// A numbered badge and the step's text.
void step_row(ui::Context& ctx, int number, std::string_view text);

}  // namespace vorelle::panels

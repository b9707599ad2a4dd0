#pragma once
// The My voice form: read a sample script aloud into takes (the microphone, a live level meter
// with Record / Stop and advice on the level), choose the takes and the project's microphone
// voice-overs to make the voice from, name it, confirm it is one's own voice and make it.
// Everything it keeps is the editor's SampleRecorder.

#include "app/editor/editor_view.h"
#include "app/editor/panels/sample_recorder.h"
#include "ui/context.h"
#include "vl_project/project.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::sidebar {

inline constexpr double kLongestSampleMs = 60000;
inline constexpr double kLeastVoiceMs = 10000, kBestVoiceMs = 20000;

// One row of "Choose recordings": a recording of the form (it can be thrown away) or a
// microphone take of the project.
struct FormRow {
  std::filesystem::path path;
  std::string label;
  double duration_ms = 0;
  bool disposable = false;
};
// A take's decoded length by file name, when the playback engine has decoded it.
using TakeLength = std::function<std::optional<double>(const std::string& file_name)>;
// The form's recordings, then the first scene's takes but those read by a stock voice, each
// under the file it was recorded as; a take whose file is already listed is left out.
std::vector<FormRow> form_rows(const panels::SampleRecorder& form, const vl_project::Project& project,
                               const std::filesystem::path& package, const TakeLength& length);
// The length of the chosen rows.
double chosen_total(const std::vector<FormRow>& rows, const std::vector<std::filesystem::path>& chosen);
// "{}:{:05.2}": whole minutes, then seconds with two decimals.
std::string minutes_seconds(double ms);
// The hint under the total's bar, and what is still missing before the voice can be made
// (empty when nothing is).
std::string total_hint(double total_ms);
std::string missing_steps(double total_ms, bool recording, bool consent);
// The level's bar height from a peak amplitude: -50 dB and below 0, full scale 1.
float meter_level(float peak);

// The form's microphone row: "Microphone: {}" and a chevron; a click reads the devices again
// and opens the editor's microphone menu.
void microphone_button(ui::Context& ctx, const editor::EditorView& view, bool enabled);

// Draws the form and carries out what the user did in it; `job_running` makes the microphone,
// Record and the button row inert and shows the make-voice job's progress instead.
void record_panel(ui::Context& ctx, const editor::EditorView& view, panels::SampleRecorder& form, bool job_running);

}  // namespace vorelle::sidebar

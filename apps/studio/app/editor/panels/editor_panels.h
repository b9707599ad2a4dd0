#pragma once
// The states of the editor screen's panels and of the jobs they start, owned by the screen
// beside its `Editor`: the timeline, the export record, the agent conversation, the narration
// and My voice panels, the presets dialog, the voice-over take with its meter. The editor core
// knows none of them; what the shell asks of them is answered here.

#include "app/editor/editor.h"
#include "app/editor/panels/agent/agent_turn.h"
#include "app/editor/panels/presets/preset_dialog_state.h"
#include "app/editor/panels/timeline/timeline_state.h"
#include "app/editor/panels/voice/mic_capture.h"
#include "app/editor/panels/voice/mic_meter.h"
#include "app/editor/panels/voice/my_voice_panel.h"
#include "app/editor/panels/voice/narration_panel.h"
#include "app/jobs/enhance_job.h"
#include "app/jobs/export_record.h"
#include "app/jobs/start_job.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::ui {
class Context;
}

namespace vorelle::editor {

// The form for recording the user's own voice, as far as dropped recordings fill it.
struct MyVoiceSample {
  std::filesystem::path path;
  std::optional<std::string> label;
  double length_ms = 0;
  bool silent = false, distorted = false;
};
struct MyVoiceForm {
  bool open = false;
  std::vector<std::filesystem::path> recordings;
  std::vector<MyVoiceSample> samples;
  std::optional<std::string> error;
};

struct EditorPanels {
  timeline::TimelineState main_area;
  jobs::Export export_state;  // the export record of the open project
  std::optional<voice::MicCapture> voice_over_take;  // present while a take records
  std::optional<voice::MicMeter> voice_over_meter;  // the recorder panel's meter while no take records
  std::deque<float> meter_history;
  std::optional<Instant> meter_sampled_at;
  agent::AgentPanel agent;
  jobs::EnhanceJob enhance_job;
  jobs::TranscribeJob transcription_job;
  voice::NarrationPanel narration_state;
  MyVoiceForm my_voice;  // the My voice panel's form
  voice::MyVoicePanel my_voice_panel;  // the My voice panel's jobs and streams
  std::optional<presets::PresetDialog> preset_dialog;  // the presets dialog while it is open

  // A job the shell waits for before it leaves the editor.
  bool task_running() const { return export_state.running() || agent.running(); }
  // A job that writes into the package folder: a rename would send its results to a folder
  // that is gone.
  bool package_busy() const {
    return export_state.job_runs() || transcription_job.running() || narration_state.running() ||
           enhance_job.running() || voice_over_take.has_value();
  }
};

// The panels of a freshly opened editor: the stored share choice, the My voice form when
// VL_MY_VOICE_FORM asks for it.
std::unique_ptr<EditorPanels> open_panels();

// ---- the jobs' results, once per frame ----
void agent_step(ui::Context& ctx, Editor& ed, EditorPanels& panels);
void transcription_step(ui::Context& ctx, Editor& ed, EditorPanels& panels);
void narration_step(ui::Context& ctx, Editor& ed, EditorPanels& panels);
void enhance_step(ui::Context& ctx, Editor& ed, EditorPanels& panels);
void my_voice_steps(ui::Context& ctx, Editor& ed, EditorPanels& panels);

// ---- voice-over takes ----
// Starts a take at the playhead with the timeline playing silently, or sets an error status.
void start_voice_over_take(Editor& ed, EditorPanels& panels);
// Ends the running take (nothing when none runs) and adds it to the project as one step.
void stop_voice_over_take(Editor& ed, EditorPanels& panels);
// The floating recorder panel over the preview `host`.
void voice_over_recorder(ui::Context& ctx, Editor& ed, EditorPanels& panels, ui::Rect host);
// Play or pause; while a take records and plays, the take ends instead.
void toggle_playback(Editor& ed, EditorPanels& panels);
// The editor's tool; the voice-over tool ends a running take first.
void apply_tool(Editor& ed, EditorPanels& panels, ToolKind tool);

}  // namespace vorelle::editor

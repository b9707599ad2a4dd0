#pragma once
// The states of the editor screen's panels and of the jobs they start, owned by the screen
// beside its `Editor`: the timeline, the export record, the agent conversation, the My
// voice panel, the presets dialog, the voice-over take with its meter. The editor core
// knows none of them; what the shell asks of them is answered here. What coordinates the panels
// with the editor (the jobs' steps, the voice-over take, the tools) is the screen's
// (app/editor/screen/screen.h).

#include "app/editor/editor_view.h"
#include "app/editor/panels/agent/agent_turn.h"
#include "app/editor/panels/presets/preset_dialog_state.h"
#include "app/editor/panels/presets/presets_listing.h"
#include "app/editor/panels/timeline/timeline_state.h"
#include "app/editor/panels/ending_take.h"
#include "app/editor/panels/mic_capture.h"
#include "app/editor/panels/mic_meter.h"
#include "app/editor/panels/sample_recorder.h"
#include "app/jobs/narration_panel.h"
#include "app/jobs/enhance_job.h"
#include "app/jobs/export_record.h"
#include "app/jobs/start_job.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::screen {

struct EditorPanels {
  timeline::TimelineState main_area;
  jobs::Export export_state;  // the export record of the open project
  std::optional<panels::MicCapture> voice_over_take;  // present while a take records
  std::vector<panels::EndingTake> ending_takes;       // stopped takes being finished, oldest first
  std::optional<panels::MicMeter> voice_over_meter;  // the recorder panel's meter while no take records
  std::deque<float> meter_history;
  std::optional<editor::Instant> meter_sampled_at;
  agent::AgentPanel agent;
  std::optional<presets::PresetDialog> preset_dialog;  // the presets dialog while it is open
  presets::PresetsListing presets_listing;             // what the Presets menu lists

  EditorPanels() = default;
  // The editor is left while an export runs only as the program quits (the shell waits for it
  // otherwise): the export is cancelled, and waited for until its partial file is removed.
  ~EditorPanels();
  EditorPanels(const EditorPanels&) = delete;
  EditorPanels& operator=(const EditorPanels&) = delete;

  // A job the shell waits for before it leaves the editor.
  bool task_running() const { return export_state.running() || agent.running(); }
  // An agent turn runs that nobody has told to stop yet.
  bool agent_turn_goes_on() const { return agent.turn && !agent.turn->stop_requested(); }
  // A job that writes into the package folder: a rename would send its results to a folder
  // that is gone. The transcription, narration and clean-up slots live in the editor's panel
  // memory, which the sidebar reaches.
  bool package_busy(editor::PanelMemory& memory) const {
    return export_state.job_runs() || memory.get<jobs::TranscribeJob>().running() ||
           memory.get<jobs::narration::NarrationState>().running() ||
           memory.get<jobs::EnhanceJob>().running() || voice_over_take.has_value() || !ending_takes.empty();
  }
};

// The panels of a freshly opened editor, with the stored share choice.
std::unique_ptr<EditorPanels> open_panels();

}  // namespace vorelle::screen

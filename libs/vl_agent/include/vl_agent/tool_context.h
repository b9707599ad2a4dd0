#pragma once
// The state one agent turn lends to each of its tool calls: the turn's own copy of the project,
// what the tools ask of the editor, and the host. Owned by the turn's worker; tools change it in
// place, one call after another.

#include "vl_agent/host.h"
#include "vl_agent/input_activity.h"
#include "vl_project/audio_clips.h"
#include "vl_project/project.h"
#include "vl_project/scene.h"
#include "vl_project/transcript.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vl_agent {

// An action a tool asks of the editor, sent after the calls of a step.
struct EditorRequest {
  struct Transcribe {
    std::optional<std::string> language;  // a language code; none: detect
    friend bool operator==(const Transcribe&, const Transcribe&) = default;
  };
  struct OpenExport {
    friend bool operator==(const OpenExport&, const OpenExport&) = default;
  };
  std::variant<Transcribe, OpenExport> action;
  friend bool operator==(const EditorRequest&, const EditorRequest&) = default;
};

}  // namespace vl_agent

namespace vl_agent::tools {

struct ToolContext {
  vl_project::Project project;          // a snapshot taken when the turn started
  std::optional<double> seek_time;      // timeline ms the seek tool asks the playhead to move to
  std::vector<vl_project::TranscriptItem> transcript_words;
  std::vector<vl_project::AudioClipTrack> recorded_tracks;  // the recording's audio, in its order
  std::vector<vl_project::Zoom> auto_zoom_candidates;
  std::vector<vl_project::Project> answer_snapshots;  // before each earlier answer, oldest first
  std::vector<EditorRequest> editor_requests;
  std::string request_text;             // the user's request of this turn
  std::shared_ptr<Host> host;           // none without an editor
  std::optional<InputActivity> activity;  // the recording's input summarised; none without an input log
  vl_project::Size recording_size;      // the recording's frame in pixels: the mask tools' areas
};

}  // namespace vl_agent::tools

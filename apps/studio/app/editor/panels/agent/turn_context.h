#pragma once
// What a turn takes of the editor when it starts: the tools' context (the project, the
// transcript, the recording's input and audio, the frame size under the playhead, the host) and
// the line that tells the model where the playhead is, what is selected and who narrates.

#include "vl_agent/tool_context.h"
#include "vl_project/project.h"

#include <functional>
#include <string>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::agent {

// Minutes of at least two digits, a colon, seconds with two decimals: 01:15.50.
std::string clock_text(double ms);
// "Playhead at 01:15.50 (75500 ms) of 02:05.00."
std::string playhead_sentence(double playhead_ms, double timeline_ms);
// " Narration panel narrator: …" for a project with a narration voice, else nothing.
std::string narration_sentence(const vl_project::Project& project);
// The three sentences together, for the editor as it is.
std::string editor_context(const editor::EditorView& view);

// Everything the tools may read, copied from the editor; the host is made anew and asks for a
// frame through `repaint`.
vl_agent::tools::ToolContext tool_context(const editor::EditorView& view,
                                          const std::vector<vl_project::Project>& answer_snapshots,
                                          std::function<void()> repaint);

}  // namespace vorelle::agent

#pragma once
// The part of a voice-over take's page for a take read by a voice from a script: the voice,
// the script, and reading the take again in its place through the narration slot. The edited
// script outlives frames in the editor's panel memory, tied to the take it was taken from.

#include "ui/context.h"
#include "vl_project/config.h"
#include "vl_project/scene.h"
#include "vl_services/narration_jobs.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

// The script being edited on the page; it starts again from the stored script whenever the
// page shows another take, so an edit is kept only while its take stays selected.
struct TakeScriptBuffer {
  std::optional<std::string> take_id;
  std::string text;
};

// The script a take was read from: its source's "text", empty when missing or not a text.
std::string stored_script(const vl_project::VoiceOver& take);

// "Read again" reads only a changed script: no narration job runs, and the edited script,
// trimmed, is neither empty nor the stored script trimmed.
bool can_read_again(bool narration_running, std::string_view edited, std::string_view stored);

// `take` read again in its place with `voice` saying `text`, at the project's narration speed
// and in its narration language.
vl_services::narration::NarrationRequest read_again_request(const vl_project::VoiceOver& take, std::string voice,
                                                            std::string text, const vl_project::AudioConfig& audio);

// Ties the buffer to the take shown, of any kind. For a take read by a voice: "AI voice" with
// the voice chooser, "Script" with the edited script, "Read again", and the narration job's
// row while the job reads this take again; nothing more for a recorded take. A new voice or
// "Read again" starts at most one reading a frame.
void ai_take_rows(ui::Context& ctx, const editor::EditorView& view, const vl_project::VoiceOver& take);

}  // namespace vorelle::sidebar

#pragma once
// The My voice panel: the user's own voices as chips under "Yours", the chosen voice's row
// (its length, rename, make again, delete) and its studio version, and the form that records
// samples and makes a new voice. Its state is the editor's SampleRecorder.

#include "app/editor/editor_view.h"
#include "app/editor/panels/sample_recorder.h"
#include "app/jobs/my_voice_messages.h"
#include "ui/context.h"
#include "vl_services/my_voice.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorelle::sidebar {

inline constexpr std::string_view kStudioVoiceId = "el_my_voice";

// Draws the panel for the narration voice `current` and carries out what the user did. The
// voice to make the narration's: a chip clicked, "el_my_voice" for "Use studio version", or the
// voice a finished job made when it differs from `current`; none otherwise.
// The record is the editor's, kept in its panel memory.
std::optional<std::string> my_voice_panel(ui::Context& ctx, const editor::EditorView& view, std::string_view current);

// The row under the chips: the voice's length and its Rename, Make it again and Delete, or the
// question that confirms the deletion.
void voice_row(ui::Context& ctx, const editor::EditorView& view, const vl_services::my_voice::MyVoice& voice,
               panels::SampleRecorder& form, bool busy);
// "Use studio version" (true when clicked) and "Remove".
bool studio_row(ui::Context& ctx, const editor::EditorView& view, panels::SampleRecorder& form);

}  // namespace vorelle::sidebar

#pragma once
// The sidebar's Narration section: the voice, language and speed kept in the project, the
// preview line, the stock voice model, the script read into a take at the playhead, and the
// narration takes read again. Each change of the project is one undo step; the long work runs
// in the narration slot, whose state lives in the editor's panel memory.

#include "ui/context.h"

#include <optional>
#include <string>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::jobs::narration {
struct NarrationState;
}

namespace vorelle::sidebar {

void narration_section(ui::Context& ctx, const editor::EditorView& view);

// Where the running job's progress row goes in the section.
enum class ProgressPlace : std::uint8_t { None, VoiceModel, Preview, ReadRow, Takes };
ProgressPlace progress_place(const jobs::narration::NarrationState& state, const std::optional<std::string>& selected_voice_over);

}  // namespace vorelle::sidebar

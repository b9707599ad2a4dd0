#pragma once
// The transcription's settings in the Captions view: the speech model and the language, kept in
// the job's slot (not in the project) and locked while a job runs.

#include "ui/context.h"

namespace vorelle::editor {
struct EditorView;
}
namespace vorelle::jobs {
struct TranscribeJob;
}

namespace vorelle::sidebar {

// "AI model" with Base and Small, then "Language" with its field; the model's options are
// recorded as "inspector <label>" and the field as "inspector Language".
void transcription_settings(ui::Context& ctx, const editor::EditorView& view, jobs::TranscribeJob& job);

}  // namespace vorelle::sidebar

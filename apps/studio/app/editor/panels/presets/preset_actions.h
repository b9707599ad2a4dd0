#pragma once
// What the presets dialog does when the user confirms it: save the open project's look as a new
// preset, rename a preset or delete one. The interface thread checks the name and hands the
// files to the disk writer; the dialog stays until the writer is done. Success sets the editor's
// status; failure is the text shown under the name field.

#include "app/editor/panels/presets/preset_dialog_state.h"
#include "vl_core/result.h"
#include "vl_project/config.h"
#include "vl_project/error.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::presets {


// The description file of a new preset: version "4.0.0", app {"version": "4.0.4-4926"},
// projectConfig (the configuration with the whole frame as its crop) and the name, in this order,
// whole numbers as integers, in the package envelope without a meta part.
vl::Result<std::string, vl_project::Error> new_preset_description(const vl_project::Config& config,
                                                                  std::string_view name);

// The dialog's action for its mode: handed to the disk writer (`state.writing`), or refused with
// `state.error` saying why. Nothing while an action is being written: the dialog closes when
// preset_dialog_written() sees the write end well.
void confirm_preset_dialog(const editor::EditorView& view, PresetDialog& state);
// While an action is being written: "Saving…" (or the mode's own word) once the disk has held
// it for a second, else none; `due` is then the time until it is.
std::optional<std::string> preset_dialog_waiting_text(const editor::EditorView& view, const PresetDialog& state,
                                                      std::chrono::steady_clock::duration& due);
// Each frame of the open dialog: true when its action ended well (the status says it), and
// the failure in `state.error` when it did not.
bool preset_dialog_written(const editor::EditorView& view, PresetDialog& state);
// The dialog closes while its action is being written: its end is told in the status line.
void preset_written_after_close(const editor::EditorView& view, PresetDialog& state);

// The name a folder's preset goes by in the delete question: its file stem (empty for a path
// without a final name).
std::string folder_stem_text(const std::filesystem::path& folder);

}  // namespace vorelle::presets

#pragma once
// What the presets dialog does when the user confirms it, on the interface thread: save the
// open project's look as a new preset, rename a preset or delete one. Success sets the editor's
// status; failure is the text shown under the name field.

#include "app/editor/panels/presets/preset_dialog_state.h"
#include "vl_core/result.h"
#include "vl_project/config.h"
#include "vl_project/error.h"

#include <filesystem>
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

// The dialog's action for its mode. True when it succeeded; otherwise `state.error` says why.
bool confirm_preset_dialog(const editor::EditorView& view, PresetDialog& state);

// The name a folder's preset goes by in the delete question: its file stem (empty for a path
// without a final name).
std::string folder_stem_text(const std::filesystem::path& folder);

}  // namespace vorelle::presets

#pragma once
// The parts of the Presets menu that tests and the menu share: the label of a preset's row and
// the name "Save preset as…" proposes.

#include "app/editor/panels/presets/preset_dialog_state.h"
#include "app/editor/panels/presets/presets_listing.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vl_project::preset {
struct Preset;
}

namespace vorelle::ui {
class Context;
}

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::presets {


inline constexpr float kPresetRowWidth = 232, kPresetRowHeight = 26;

// The name as the row shows it at 14 points: whole when it fits on one line of the row's
// text width (the row less 16, less another 26 while its icons show, at least 20), else its
// first 28 characters and "…". Needs the toolkit's font (a running frame).
std::string preset_row_label(std::string_view name, bool icons_shown);

// "Preset N", N the whole seconds since 1970 modulo 100,000 (0 before 1970).
std::string proposed_preset_name(std::chrono::system_clock::time_point now);

// The menu's actions.
// One undo step: the preset's look (the project keeps its crop) at once, and its asset files
// copied by the disk writer, the settings that name them following the copy. A preset whose
// settings did not read changes nothing; the status line says why.
void apply_preset(const editor::EditorView& view, const vl_project::preset::Preset& preset);
// Saves first when there are unsaved changes, renders the preview picture, then copies the
// package into the templates folder; the outcome is the status.
void save_project_as_template(const editor::EditorView& view);
// Opens the dialog that saves the look as a new preset, with the name of the time.
void ask_new_preset_name(const editor::EditorView& view, std::optional<PresetDialog>& dialog);
// Creates the presets folder when missing (in the disk writer) and then opens it with the desktop.
void open_presets_folder(const editor::EditorView& view);

// Fills the top bar's open "Presets" menu from `listing` (read off the interface thread); its
// rows open the presets dialog in `dialog`.
void presets_menu(ui::Context& ctx, const editor::EditorView& view, PresetsListing& listing,
                  std::optional<PresetDialog>& dialog);

}  // namespace vorelle::presets

#pragma once
// The presets dialog the Presets menu asks for (save the look as a preset, rename, delete),
// shown in the editor's modal frame while a request waits. Confirming does the file work at
// once; success closes the dialog and says so on the status line, failure keeps it open with
// the reason under the name field.

#include "app/editor/panels/presets/preset_dialog_state.h"
#include "ui/painter.h"

#include <optional>
#include <string_view>

namespace vorelle::ui {
class Context;
}
namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::presets {

// Shows the dialog while `dialog` is filled; the state is put back, or dropped when the dialog
// closed. True when Ctrl+Q came over it, which the editor behind would have taken: the dialog
// stays, and the caller quits as the editor does.
bool preset_dialog_shell(ui::Context& ctx, const editor::EditorView& view, std::optional<PresetDialog>& dialog);

// The title, the body for the mode, the error and the button row.
void preset_dialog_contents(ui::Context& ctx, PresetDialog& state, ui::Rgba title_color, ui::Rgba error_color,
                            const editor::EditorView& view, bool& close);

// "Cancel" and the confirm button. Confirm (clicked, or Enter this frame) runs the action even
// when "Cancel" or Escape came in the same frame; otherwise "Cancel" or Escape closes. A delete,
// which cannot be undone, is confirmed only by its button: Enter is Cancel's there.
void preset_dialog_buttons(ui::Context& ctx, std::string_view label, bool enter, bool escape, const editor::EditorView& view,
                           PresetDialog& state, bool& close);

}  // namespace vorelle::presets

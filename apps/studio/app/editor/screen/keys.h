#pragma once
// The editor's keyboard shortcuts, read once per frame by the per-frame update.

#include "app/editor/editor.h"
#include "ui/context.h"

#include <cstdint>

namespace vorelle::screen {

struct EditorPanels;

inline constexpr double kFrameStepMs = 16.666666666666668;  // one frame at 60 fps

// Which shortcuts a frame reads. No plain key (letters, Space, Delete, the arrows) runs one while a
// text field holds the keyboard; an empty Agent field leaves the Cmd chords to the editor, so
// that the answer can be undone, exported or saved from it.
enum class KeyReach : std::uint8_t { All, CmdChords, None };

// The reach of this frame's shortcuts, by the text field that holds the keyboard, or is about
// to (asked for, or given back after a dialog), if any. Behind a dialog the toolkit gives the
// shortcuts no key at all.
KeyReach key_reach(const ui::Context& ctx, const editor::Editor& ed, const EditorPanels& panels);

// Reads every shortcut of this frame within `reach` (consuming the matched keys), moves the
// playhead and the zoom while reading, then runs the actions in their fixed order.
void editor_keys(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, KeyReach reach);

}  // namespace vorelle::screen

#pragma once
// When a text field takes the keyboard focus: every frame (a rename in place, which ends when the
// focus goes), or once each time the field appears (a card's field, which the user may leave);
// keys the program takes before a focused field sees them; and Escape, which leaves a field.

#include "ui/context.h"

#include <cstdint>

namespace vorelle::ui {

enum class FocusRule : std::uint8_t { EveryFrame, Once };

// Call right before drawing the field with the widget id `id`.
void focus_text_field(Context& ctx, FocusRule rule, std::uint32_t id);

// The text field holding the keyboard has all its text selected; false while none holds it (a
// field asked to take the focus takes it in the frame after the request).
bool select_text_of_active_field();

// Takes a key press of this frame out of the toolkit's input, so that no text field drawn later
// in the frame sees it (a key the program took for itself).
void hide_key_from_fields(int code);

// Escape pressed while the text field of the toolkit id `edit_id` holds the keyboard: the field
// lets go of it and keeps what was typed, as a click elsewhere does (the toolkit's own field would
// put back the text it had when it took the keyboard). Call right before drawing the field; true
// when it let go. A dialog that takes Escape first (to close) keeps it.
bool escape_leaves_field(Context& ctx, std::uint32_t edit_id);

}  // namespace vorelle::ui

#pragma once
// When a text field takes the keyboard focus: every frame (a rename in place, which ends when the
// focus goes), or once each time the field appears (a card's field, which the user may leave);
// and keys the program takes before a focused field sees them.

#include "ui/context.h"

#include <cstdint>

namespace vorelle::ui {

enum class FocusRule : std::uint8_t { EveryFrame, Once };

// Call right before drawing the field with the widget id `id`.
void focus_text_field(Context& ctx, FocusRule rule, std::uint32_t id);

// Takes a key press of this frame out of the toolkit's input, so that no text field drawn later
// in the frame sees it (a key the program took for itself).
void hide_key_from_fields(int code);

}  // namespace vorelle::ui

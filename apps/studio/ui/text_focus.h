#pragma once
// When a text field takes the keyboard focus: every frame (a rename in place, which ends when the
// focus goes), or once each time the field appears (a card's field, which the user may leave).

#include "ui/context.h"

#include <cstdint>

namespace vorelle::ui {

enum class FocusRule : std::uint8_t { EveryFrame, Once };

// Call right before drawing the field with the widget id `id`.
void focus_text_field(Context& ctx, FocusRule rule, std::uint32_t id);

}  // namespace vorelle::ui

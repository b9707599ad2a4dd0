#pragma once
// Ctrl+Q (or Super+Q), the program's quit, for the dialogs that stand over the editor's own keys:
// pressed over them it still asks to quit, as it does in the editor.

#include "ui/context.h"

namespace vorelle::base {

inline constexpr int kQuitKey = 81;  // Q

// True once in a frame whose Q came with the command modifier; the key is taken.
inline bool take_quit_keys(ui::Context& ctx) {
  const ui::ev::Modifiers m = ctx.key_modifiers(kQuitKey);
  return (m.ctrl || m.super) && ctx.key_pressed(kQuitKey) && ctx.consume_key(kQuitKey);
}

}  // namespace vorelle::base

#pragma once
// The appearance chosen in the settings: which palettes fill the theme's dark and light slots,
// and which of them the toolkit follows.

#include "app/base/prefs.h"
#include "ui/context.h"

namespace vorelle::shell {
// Fills the dark and light slots and the toolkit's theme choice for an appearance.
void apply_appearance(base::Appearance appearance, ui::Context& ctx);
}  // namespace vorelle::shell

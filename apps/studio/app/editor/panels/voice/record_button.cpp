/*
 * Chooses the button's look from the recording flag alone; the label is the caller's and has to
 * change along with it.
 */
#include "app/editor/panels/voice/record_button.h"

#include "widgets/buttons.h"

namespace vorelle::voice {

ui::Response record_button(ui::Context& ctx, bool recording, std::string_view label) {
  return recording ? widgets::secondary_button(ctx, label) : widgets::primary_button(ctx, label);
}

}  // namespace vorelle::voice

/*
 * Shows a secondary button while recording and a primary one otherwise, with the caller's label on
 * either.
 */
#include "app/voice_over/record_button.h"

#include "widgets/buttons.h"

namespace vorelle::voice_over {

ui::Response record_button(ui::Context& ctx, bool recording, std::string_view label) {
  return recording ? widgets::secondary_button(ctx, label) : widgets::primary_button(ctx, label);
}

}  // namespace vorelle::voice_over

/*
 * Records each command in order, after mirroring a Resize or Move into the window's own fields.
 */
#include "ui/window.h"

namespace vorelle::ui {

void RecordingWindow::send(WindowCommand command) {
  if (const auto* r = std::get_if<cmd::Resize>(&command)) size_ = r->size;
  if (const auto* m = std::get_if<cmd::Move>(&command)) position = m->position;
  commands.push_back(std::move(command));
}

}  // namespace vorelle::ui

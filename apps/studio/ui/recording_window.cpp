#include "ui/window.h"

namespace vorelle::ui {

void RecordingWindow::send(WindowCommand command) {
  if (const auto* r = std::get_if<cmd::Resize>(&command)) size_ = r->size;
  commands.push_back(std::move(command));
}

}  // namespace vorelle::ui

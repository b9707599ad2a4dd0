#include "app/shell/quit_signal.h"
#include "app/shell/app.h"

#include "ui/repaint.h"
#include "vl_platform/display_loss.h"
#include "vl_platform/quit_signals.h"

namespace vorelle::shell {

void catch_display_loss(const std::shared_ptr<std::atomic<int>>& slot, void* display) {
  vl_platform::survive_display_loss(display);
  vl_platform::catch_display_loss([slot](const std::string&) {
    slot->store(kDisplayLost);
    ui::request_global_repaint();
  });
}

std::shared_ptr<std::atomic<int>> catch_quit_signals() {
  auto caught = std::make_shared<std::atomic<int>>(0);
  vl_platform::catch_quit_signals([caught](int signal) {
    caught->store(signal);
    ui::request_global_repaint();
  });
  return caught;
}

void App::quit_signal_step(ui::Context& ctx) {
  const int signal = quit_signal_ ? quit_signal_->exchange(0) : 0;
  if (signal != 0)
    quit_unasked(ctx, signal == kDisplayLost ? std::string("the display's loss") : vl_platform::quit_signal_name(signal));
}

}  // namespace vorelle::shell

/*
 * Turns quit signals and the loss of the display or window into an orderly quit inside a frame.
 * The callbacks only store a number in a shared atomic slot and ask for a repaint;
 * App::quit_signal_step later empties the slot and quits. Zero means nothing was caught.
 */
#include "app/shell/quit_signal.h"
#include "app/shell/app.h"

#include "ui/repaint.h"
#include "vl_platform/display_loss.h"
#include "vl_platform/quit_signals.h"

namespace vorelle::shell {

vl_platform::OwnWindowWatch catch_display_loss(const std::shared_ptr<std::atomic<int>>& slot, void* display,
                                               std::uint64_t window) {
  vl_platform::survive_display_loss(display);
  vl_platform::catch_display_loss([slot](const std::string&) {
    // A broken connection is marked before its loss is told.
    slot->store(vl_platform::display_connection_broke() ? kDisplayLost : kWindowLost);
    ui::request_global_repaint();
  });
  return vl_platform::OwnWindowWatch(display, window);
}

std::shared_ptr<std::atomic<int>> catch_quit_signals() {
  auto caught = std::make_shared<std::atomic<int>>(0);
  vl_platform::catch_quit_signals([caught](int signal) {
    // Stored before the repaint is asked for, so the frame it wakes finds the number.
    caught->store(signal);
    ui::request_global_repaint();
  });
  return caught;
}

namespace {
// What the log says the program quits on: "Quitting on " and this.
std::string quit_cause(int signal) {
  if (signal == kDisplayLost) return "the display's loss";
  if (signal == kWindowLost) return "our window's loss";
  return vl_platform::quit_signal_name(signal);
}
}  // namespace

void App::quit_signal_step(ui::Context& ctx) {
  // Reading and clearing are one atomic step, so a signal arriving in between is not wiped out
  // unseen.
  const int signal = quit_signal_ ? quit_signal_->exchange(0) : 0;
  if (signal != 0) quit_unasked(ctx, quit_cause(signal));
}

}  // namespace vorelle::shell

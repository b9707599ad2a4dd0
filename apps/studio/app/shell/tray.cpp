/*
 * Queues menu choices under one mutex and gives them up in batches: push stores a choice before it
 * requests a frame, so the loop it wakes finds the choice in take.
 */
#include "app/shell/tray.h"

#include "vl_core/env.h"

#include <cstdlib>

namespace vorelle::shell {

const std::vector<std::string>& Tray::menu() {
  static const std::vector<std::string> items{"New Recording\u2026", "Open Project\u2026", "", "Quit Vorelle"};
  return items;
}

void Tray::push(TrayCommand command) {
  // The signal is copied under the lock but asked after its release, so request runs without the
  // mutex held, and the copy keeps the signal alive if wake replaces it meanwhile.
  std::shared_ptr<ui::RepaintSignal> signal;
  {
    std::lock_guard lock(mutex_);
    events_.push_back(command);
    signal = wake_;
  }
  if (signal) signal->request();
}

std::deque<TrayCommand> Tray::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(events_, {});
}

void Tray::wake(std::shared_ptr<ui::RepaintSignal> signal) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(signal);
}

std::unique_ptr<Tray> make_tray() {
  if (vl::env::is_set("VL_NO_TRAY")) return nullptr;
  auto t = std::make_unique<Tray>();
  t->set_tooltip("Vorelle");
  return t;
}

std::string tray_tooltip(std::optional<double> recorded_ms) {
  if (!recorded_ms) return "Vorelle";
  // 65400 ms gives s = 65 and so 1:05; a zero, negative or NaN length shows 0:00.
  const long long s = *recorded_ms > 0 ? static_cast<long long>(*recorded_ms / 1000) : 0;
  const long long sec = s % 60;
  return "Vorelle \u25CF " + std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

}  // namespace vorelle::shell

/*
 * Holds one atomic flag, false at start, shared by all threads.
 */
#include "ui/screenshot_gate.h"

#include <atomic>

namespace vorelle::ui {
namespace {
std::atomic<bool> held_{false};
}

void hold_screenshot(bool held) { held_ = held; }
bool screenshot_held() { return held_; }

}  // namespace vorelle::ui

/*
 * Keeps one optional device in a function-local static and copies it in and out under one mutex.
 */
#include "app/editor/preferred_microphone.h"

#include <mutex>
#include <utility>

namespace vorelle::editor {
namespace {

std::mutex& lock() {
  static std::mutex m;
  return m;
}
// Returns a reference to the shared value, so the caller holds `lock()` for as long as it uses it.
std::optional<vl_capture::AudioDevice>& choice() {
  static std::optional<vl_capture::AudioDevice> device;
  return device;
}

}  // namespace

std::optional<vl_capture::AudioDevice> preferred_microphone() {
  std::lock_guard guard(lock());
  return choice();
}

void set_preferred_microphone(std::optional<vl_capture::AudioDevice> device) {
  if (device && device->id == "default") device.reset();
  std::lock_guard guard(lock());
  choice() = std::move(device);
}

}  // namespace vorelle::editor

#include "app/editor/preferred_microphone.h"

#include <mutex>

namespace vorelle::editor {
namespace {

std::mutex& lock() {
  static std::mutex m;
  return m;
}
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
  std::lock_guard guard(lock());
  if (device && device->id == "default") device.reset();
  choice() = std::move(device);
}

std::vector<vl_capture::AudioDevice> microphone_entries(const std::vector<vl_capture::AudioDevice>& inputs) {
  std::string name = "System default";
  const vl_capture::AudioDevice* marked = nullptr;
  const vl_capture::AudioDevice* named = nullptr;
  for (const auto& d : inputs) {
    if (!named && d.id == "default") named = &d;
    if (!marked && d.is_default) marked = &d;
  }
  if (named) name = named->name;
  else if (marked) name = "System default (" + marked->name + ")";
  std::vector<vl_capture::AudioDevice> out{{"default", name, true}};
  for (const auto& d : inputs)
    if (d.id != "default") out.push_back(d);
  return out;
}

}  // namespace vorelle::editor

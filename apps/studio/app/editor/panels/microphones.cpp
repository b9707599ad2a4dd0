/*
 * Turns a list of capture inputs into menu rows, with one synthetic default row first, so an empty
 * list still yields one choice.
 */
#include "app/editor/panels/microphones.h"

#include <algorithm>

namespace vorelle::panels {
std::string default_microphone_label(const std::vector<vl_capture::AudioDevice>& inputs) {
  const auto named = std::find_if(inputs.begin(), inputs.end(), [](const auto& d) { return d.id == "default"; });
  if (named != inputs.end()) return named->name;
  const auto marked = std::find_if(inputs.begin(), inputs.end(), [](const auto& d) { return d.is_default; });
  if (marked != inputs.end()) return "System default (" + marked->name + ")";
  return "System default";
}

std::vector<vl_capture::AudioDevice> microphone_choices(const std::vector<vl_capture::AudioDevice>& inputs) {
  std::vector<vl_capture::AudioDevice> out{{"default", default_microphone_label(inputs), true}};
  // An input with the id "default" is skipped because the first row already stands for it; a
  // flagged device with another id keeps its own row.
  for (const auto& d : inputs)
    if (d.id != "default") out.push_back(d);
  return out;
}

}  // namespace vorelle::panels

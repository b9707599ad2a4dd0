#pragma once
// The process-wide microphone choice of the voice-over recorders; none: the system default.

#include "vl_capture/sources.h"

#include <optional>
#include <vector>

namespace vorelle::editor {

std::optional<vl_capture::AudioDevice> preferred_microphone();
// Replaces the choice; a device whose id is exactly "default" is stored as none.
void set_preferred_microphone(std::optional<vl_capture::AudioDevice> device);

// The microphones as menus offer them: first the system default (id "default", flagged),
// named after a listed input of that id, else "System default (" + the default input's name +
// ")", else "System default"; then every other input in list order.
std::vector<vl_capture::AudioDevice> microphone_entries(const std::vector<vl_capture::AudioDevice>& inputs);

}  // namespace vorelle::editor

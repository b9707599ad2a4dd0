#pragma once
// The microphone choice: the process-wide preferred microphone that every microphone menu of
// the program sets (none: the system default), and what those menus list.

#include "vl_capture/sources.h"

#include <optional>
#include <string>
#include <vector>

namespace vorelle::voice {

std::optional<vl_capture::AudioDevice> preferred_microphone();
// Replaces the choice; a device whose id is exactly "default" is stored as none.
void set_preferred_microphone(std::optional<vl_capture::AudioDevice> device);

// The name of the system default among `inputs`: the name of an entry whose id is "default",
// else "System default (" + the default input's name + ")", else "System default".
std::string default_microphone_label(const std::vector<vl_capture::AudioDevice>& inputs);

// The microphones as menus offer them: first the system default (id "default", flagged, named
// by default_microphone_label), then every other input in list order.
std::vector<vl_capture::AudioDevice> microphone_choices(const std::vector<vl_capture::AudioDevice>& inputs);

}  // namespace vorelle::voice

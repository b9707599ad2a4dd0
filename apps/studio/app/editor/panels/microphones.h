#pragma once
// The microphone choice: the process-wide preferred microphone that every microphone menu of
// the program sets (none: the system default), and what those menus list.

#include "app/editor/preferred_microphone.h"
#include "vl_capture/sources.h"

#include <optional>
#include <string>
#include <vector>

namespace vorelle::panels {

using editor::preferred_microphone;
using editor::set_preferred_microphone;

// The name of the system default among `inputs`: the name of an entry whose id is "default",
// else "System default (" + the default input's name + ")", else "System default".
std::string default_microphone_label(const std::vector<vl_capture::AudioDevice>& inputs);

// The microphones as menus offer them: first the system default (id "default", flagged, named
// by default_microphone_label), then every other input in list order.
std::vector<vl_capture::AudioDevice> microphone_choices(const std::vector<vl_capture::AudioDevice>& inputs);

}  // namespace vorelle::panels

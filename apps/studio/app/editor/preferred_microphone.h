#pragma once
// The process-wide preferred microphone that every microphone menu of the program sets (none:
// the system default); an opened project starts recording voice-overs from it.

#include "vl_capture/sources.h"

#include <optional>

namespace vorelle::editor {

std::optional<vl_capture::AudioDevice> preferred_microphone();
// Replaces the choice; a device whose id is exactly "default" is stored as none.
void set_preferred_microphone(std::optional<vl_capture::AudioDevice> device);

}  // namespace vorelle::editor

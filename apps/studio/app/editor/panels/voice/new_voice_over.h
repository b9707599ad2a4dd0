#pragma once
// The record of a new voice-over take recorded with the microphone, ready for the caller to
// place with its own undo step.

#include "vl_project/scene.h"

#include <string>

namespace vorelle::voice {

// A new id; the caller's start (source ms), length and file name; volume and time scale 1,
// source {"type": "microphone"}, attached to the first frame, enabled, the recording shown.
vl_project::VoiceOver new_voice_over(double start_ms, double duration_ms, std::string file_name);

}  // namespace vorelle::voice

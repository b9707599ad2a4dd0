#pragma once
// The takes the narration section lists: those read by a stock voice from a script.

#include "vl_project/scene.h"

#include <string>
#include <vector>

namespace vorelle::sidebar {

struct NarrationTakeEntry {
  std::string id;
  std::string voice_id;
  std::string script;
  double source_start_ms = 0;
  friend bool operator==(const NarrationTakeEntry&, const NarrationTakeEntry&) = default;
};

// Takes whose source is a stock voice with a voice id and holds the script under "text".
std::vector<NarrationTakeEntry> narration_takes(const std::vector<vl_project::VoiceOver>& takes);

}  // namespace vorelle::sidebar

#pragma once
// The peaks of the recording's own audio and what they were made from: the editor makes them,
// the timeline draws them.

#include <cstdint>
#include <memory>
#include <vector>

namespace vorelle::editor {

struct RecordedPeaks {
  std::shared_ptr<const std::vector<float>> peaks;
  std::uint8_t kind = 0;  // 0 microphone, 1 system audio
  double length_ms = 0;
  std::uint64_t source = 0;  // the playback engine's marker of its decoded tracks
};

}  // namespace vorelle::editor

#pragma once
// A running recording deleted or started over: its Recorder is cancelled and its folder removed
// on a thread of their own, as the disk lets them, so that the controls bar answers at once
// whatever the disk does. A start of the same folder that follows (Start over records into it
// again) makes it only once this is over (folder_turn.h).

#include "vl_capture/recorder.h"

#include <filesystem>

namespace vorelle::recorder {

void discard_recording(vl_capture::Recorder recorder, const std::filesystem::path& folder);

}  // namespace vorelle::recorder

#pragma once
// The recording start: a request becomes the recording screen. It names the recording folder
// (nothing is made on disk), starts opening the camera on a worker and arms the countdown.

#include "app/screens/recorder/recording_screen.h"

#include <ctime>
#include <filesystem>

namespace vorelle::recorder {

// Never blocks; `textures` is where the camera bubble's picture goes (none in headless runs).
RecordingScreen start_recording(recorder::RecordingRequest request, ui::TextureStore* textures);
// The same at a given local time, for callers that know it.
RecordingScreen start_recording_at(recorder::RecordingRequest request, const std::tm& local, ui::TextureStore* textures);

}  // namespace vorelle::recorder

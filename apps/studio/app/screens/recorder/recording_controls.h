#pragma once
// The recording controls: one rounded bar near the bottom of the shrunk main window with the
// countdown, or the finish button, timer, level meter, pause, marker, start over and delete;
// it drives the Recorder and keeps the camera bubble alive. One call per frame.

#include "app/screens/recorder/recorder_launch.h"
#include "app/screens/recorder/recording_screen.h"
#include "ui/context.h"

namespace vorelle::recorder {

// `area`: the central area of the main window, in the current toolkit window's co-ordinates.
// The recorded time so far (ms, paused time not counted); 0 before the Recorder starts.
double recorded_ms(const RecordingScreen& s);

ControlsOutcome recording_controls(RecordingScreen& s, ui::Rect area, ui::Context& ctx,
                                   const RecorderServices& services);

}  // namespace vorelle::recorder

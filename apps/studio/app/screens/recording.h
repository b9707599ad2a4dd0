#pragma once
// The recording screen: the recording controls over the shrunk main window, from the
// countdown to the hand-off.

#include "app/screens/recorder/recorder_launch.h"
#include "app/screens/recorder/recording_screen.h"
#include "ui/context.h"

namespace vorelle::screens {

namespace screen {
struct Recording {
  recorder::RecordingScreen screen;
};
}  // namespace screen

// One frame of the controls in a window over the whole main window; a drag that starts on the
// background moves the window (`dragging` holds it between frames).
recorder::ControlsOutcome draw_recording(ui::Context& ctx, screen::Recording& s, bool& dragging,
                                         const recorder::RecorderServices& services);

}  // namespace vorelle::screens

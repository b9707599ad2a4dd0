#pragma once
// The recording screen: the controls shown while a recording runs. The recording itself (its
// threads and controls) comes with the recorder interface; this stands in for them.

#include "app/start_action.h"
#include "ui/context.h"

#include <optional>

namespace vorelle::app {

namespace screen {
struct Recording {
  RecordingRequest request;  // what the recording was started with
  ui::Rect controls;     // where the recording controls were drawn (points)
};
}  // namespace screen

// What the recording screen asked for in one frame.
struct StopRecording {};

// `dragging`: the drag of the window by its background, kept between frames.
std::optional<StopRecording> draw_recording(ui::Context& ctx, screen::Recording& s, bool& dragging);

}  // namespace vorelle::app

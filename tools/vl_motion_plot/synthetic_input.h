#pragma once
// Made-up input of one recording session, for the motion plot and the zoom benchmark: the
// pointer glides between targets at 60 events a second, clicks where it arrives, rests, and
// now and then the user types (with a moving text caret) or presses a shortcut.

#include "vl_recording/input_event.h"

#include <cstdint>

namespace vl_tools {

struct SyntheticScreen {
  double width = 1920;
  double height = 1080;
};

// Events from `start_ms` to `start_ms + duration_ms` on the process clock, each list in time
// order. The same seed gives the same session.
vl_recording::SessionInputEvents synthetic_session(double duration_ms, std::uint64_t seed, double start_ms,
                                                            SyntheticScreen screen = {});

}  // namespace vl_tools

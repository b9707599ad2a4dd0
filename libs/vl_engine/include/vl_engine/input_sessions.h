#pragma once
// A recording paused and resumed has one input track per session, each timed from its own
// session's start; the timeline plays the sessions one after another, with the pauses left out.

#include <optional>
#include <vector>

#include "vl_engine/input_track.h"

namespace vl_engine {

struct SessionInput {
  InputTrack track;       // times from the session's start
  double start_ms = 0;    // where the session begins on the recording's clock
  std::optional<double> duration_ms;  // none: not known, every event kept
};

// The sessions' tracks end to end on the recording's clock. A session shows only what happened
// while it ran: its events after its end (in the pause that followed) are dropped, and those
// before its start (the input is listened to before the screen's first picture comes) count at
// its start, so no session's input lands in another's time.
InputTrack join_sessions(std::vector<SessionInput> sessions);

}  // namespace vl_engine

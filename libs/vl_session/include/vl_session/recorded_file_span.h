#pragma once
// Where one of the recording's audio files lies on the recording's clock: a recording paused and
// resumed has one file a session, each beginning where the sessions before it ended.

#include <limits>

namespace vl_session {

struct RecordedFileSpan {
  double start_ms = 0;
  double duration_ms = std::numeric_limits<double>::infinity();
};

}  // namespace vl_session

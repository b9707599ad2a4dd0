#pragma once
// The recorders report failures in the recording folder's error type.

#include "vl_recording/error.h"

namespace vl_capture {
using vl_recording::RecordingError;
}  // namespace vl_capture

#pragma once
// Where a recorder's own thread tells why its ffmpeg stopped taking what it is given (it ended,
// or a write to it failed), for the Recorder's watch to read from its thread.

#include <optional>
#include <string>

#include "vl_capture/locked_value.h"

namespace vl_capture {

using FailureSlot = LockedValue<std::optional<std::string>>;

}  // namespace vl_capture

#pragma once
// How every request to Loom is made: a client of its own per request, connect 15 s, no byte for
// 60 s, agent "Vorelle"; and the texts of a failure before any answer.

#include <string>
#include <string_view>

#include "vl_capture/recording_error.h"
#include "vl_http/options.h"

namespace vl_capture::loom::detail {

vl_http::Options http_options();

// Capture "Could not reach Loom (<why>). Check your connection and try again."
RecordingError unreachable(std::string_view why);

}  // namespace vl_capture::loom::detail

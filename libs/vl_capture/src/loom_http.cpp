#include "loom_http.h"

namespace vl_capture::loom::detail {

vl_http::Options http_options() {
  vl_http::Options o;
  o.limits.connect_seconds = 15;
  o.limits.low_speed = vl_http::LowSpeed{1, 60};  // a read time-out: nothing at all for 60 s
  return o;
}

RecordingError unreachable(std::string_view why) {
  return RecordingError::capture("Could not reach Loom (" + std::string(why) + "). Check your connection and try again.");
}

}  // namespace vl_capture::loom::detail

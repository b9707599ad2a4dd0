#pragma once
// The capture choices read from the environment (VL_VIDEO_ENCODER, VL_WIN_CAPTURE, DISPLAY).

#include <cstdlib>
#include <optional>
#include <string>

#include "vl_core/unicode.h"

namespace vl_capture {

// The variable's text; nothing when it is unset or not UTF-8.
inline std::optional<std::string> environment_variable(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !vl::unicode::is_valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

}  // namespace vl_capture

#pragma once
// A virtual X display for the tests that need a window system: started once per test
// process, stopped with the process.

#include <optional>
#include <string>

#include "vl_platform/xvfb_server.h"

namespace vorelle::testing {

// The display name (":N"), or none when Xvfb cannot start.
inline std::optional<std::string> virtual_display() {
  static vl_platform::XvfbServer server{"1400x900x24"};
  if (!server.ok()) return std::nullopt;
  return server.name();
}

}  // namespace vorelle::testing

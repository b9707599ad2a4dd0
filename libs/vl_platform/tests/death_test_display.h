#pragma once
// The X server of a death test's child: the child cannot skip, so without Xvfb it ends with
// exit code 2, which the test's expectation takes as a failure that says "no Xvfb".

#include <cstdio>
#include <cstdlib>

#include "vl_platform/xvfb_server.h"

namespace vl_platform {

inline void end_without_xvfb(const XvfbServer& server) {
  if (server.ok()) return;
  std::fputs("no Xvfb", stderr);
  std::_Exit(2);
}

}  // namespace vl_platform

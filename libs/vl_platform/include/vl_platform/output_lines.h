#pragma once
// A child's standard output one line at a time while it runs, read in 8 KiB blocks: the lines
// of a progress report are seen as they come, not when the child ends.

#include <functional>
#include <string_view>

#include "vl_platform/child_process.h"

namespace vl_platform {

// Hands each line (without "\n" or "\r\n") to `line` until the output ends, a read fails, or
// `line` returns false; a last line without a line feed counts. False when `line` stopped it.
bool read_output_lines(ChildProcess& child, const std::function<bool(std::string_view line)>& line);

}  // namespace vl_platform

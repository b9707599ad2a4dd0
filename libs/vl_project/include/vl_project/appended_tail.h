#pragma once
// Whether the video appended at the end of a package's screen recording is used by nothing, so
// that it may be cut off again, and from which recording time on.

#include "vl_project/package.h"

#include <optional>

namespace vl_project {

// The recording time from which the appended parts of the screen recorder are used by no slice
// and no audio clip (1 ms of tolerance), or none when they are used, or there are none.
std::optional<double> unused_appended_tail(const ProjectPackage& package);

}  // namespace vl_project

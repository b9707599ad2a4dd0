#pragma once
// Another project dropped on the open one: its recording is joined after the open project's
// recording (inside the open package) and its editing work follows the open project's, and the
// open package is saved. The dropped package is only read.

#include "vl_import/import_job.h"
#include "vl_core/result.h"

#include <filesystem>

namespace vl_import {

// Sets total to the open recording's length plus the dropped recording's sessions (at least
// 1 ms) and done as the joined output grows; stops on cancel. Refuses, before anything is
// written, a dropped package without a recording ("invalid configuration: “NAME” has no
// recording in it") and packages without a scene.
vl::Result<void, JobError> join_dropped_project(const std::filesystem::path& package,
                                                const std::filesystem::path& dropped, OpenProgress& progress,
                                                double open_length_ms);

}  // namespace vl_import

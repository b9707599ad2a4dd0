#pragma once
// A video or another project added to the end of a package, as dropping it on the open project
// does: a video is appended to the package's recording and gets a slice of its own at the end of
// the first scene; another project is joined after this one (vl_import/project_join.h). The
// package is saved; it works on the package's files, not on an editor's copy.

#include "vl_core/result.h"
#include "vl_import/import_job.h"

#include <filesystem>

namespace vl_import {

// Appends the video to the package's recording and saves the package with the new slice. Sets
// total to the open recording's length plus the video's (at least 1 ms), and done as the
// output grows; stops on cancel.
vl::Result<void, JobError> append_dropped_video(const std::filesystem::path& package, const std::filesystem::path& video,
                                                OpenProgress& progress, double open_length_ms);

// A video is appended; another project is joined after this one.
vl::Result<void, JobError> add_to_project(const std::filesystem::path& package, const std::filesystem::path& item,
                                          OpenProgress& progress, double open_length_ms);

}  // namespace vl_import

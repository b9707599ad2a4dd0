#pragma once
// The appender: a video dropped on the open project is added to the end of its recording and
// gets a slice of its own at the end of the first scene, and the project is saved. It works on
// the project's files, not the editor's copy, and always sends the project folder back to be
// opened again; a failure's text goes to the shared slot for the shell to show.

#include "app/projects/project_jobs.h"
#include "vl_core/result.h"

#include <filesystem>
#include <memory>

namespace vorelle::projects {

// Appends the video to the package's recording and saves the package with the new slice. Sets
// total to the open recording's length plus the video's (at least 1 ms), and done as the
// output grows; stops on cancel.
vl::Result<void, JobError> append_dropped_video(const std::filesystem::path& package, const std::filesystem::path& video,
                                                OpenProgress& progress, double open_length_ms);

// A video is appended; another project is joined after this one (app/projects/project_join.h).
vl::Result<void, JobError> add_to_project(const std::filesystem::path& package, const std::filesystem::path& item,
                                          OpenProgress& progress, double open_length_ms);

// The worker body: the append (or the join of a dropped project); after a failure its text
// (none for a cancel) and the clean-up of appended video no slice uses; then one message with
// the project folder and one repaint.
void appender_job(vl::Channel<LoaderMsg>::Sender tx, const std::filesystem::path& package,
                  const std::filesystem::path& item, std::shared_ptr<OpenProgress> progress,
                  std::shared_ptr<AppendErrorSlot> slot, double open_length_s);

}  // namespace vorelle::projects

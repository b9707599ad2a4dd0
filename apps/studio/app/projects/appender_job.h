#pragma once
// The appender: a video or another project dropped on the open project is added to its end
// (vl_import/package_append.h). It always sends the project folder back to be opened again; a
// failure's text goes to the shared slot for the shell to show.

#include "app/projects/project_jobs.h"

#include <filesystem>
#include <memory>

namespace vorelle::projects {

// The worker body: the append (or the join of a dropped project); after a failure its text
// (none for a cancel) and the clean-up of appended video no slice uses; then one message with
// the project folder and one repaint.
void appender_job(vl::Channel<LoaderMsg>::Sender tx, const std::filesystem::path& package,
                  const std::filesystem::path& item, std::shared_ptr<OpenProgress> progress,
                  std::shared_ptr<AppendErrorSlot> slot, double open_length_s);

}  // namespace vorelle::projects

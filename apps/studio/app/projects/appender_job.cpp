/*
 * Runs the append, cleans up after a failure and then sends Loaded with the project folder whether
 * or not the append worked.
 */
#include "app/projects/appender_job.h"

#include "app/projects/appended_cleanup.h"
#include "ui/repaint.h"
#include "vl_capture/shorten_recording.h"
#include "vl_import/package_append.h"

namespace vorelle::projects {

void appender_job(vl::Channel<LoaderMsg>::Sender tx, const std::filesystem::path& package,
                  const std::filesystem::path& item, std::shared_ptr<OpenProgress> progress,
                  std::shared_ptr<AppendErrorSlot> slot, double open_length_s) {
  // Seconds become milliseconds here: 12.5 goes in as 12500.
  vl::Result<void, JobError> done = vl_import::add_to_project(package, item, *progress, open_length_s * 1000);
  if (!done) {
    if (!progress->cancel.stop_requested()) {
      // The slot is filled before Loaded goes out, and its lock is released before the clean-up.
      std::lock_guard lock(slot->m);
      slot->text = done.error().text();
    }
    // A recording extended before a later step failed keeps a stretch no slice plays.
    take_out_unused_appended_video(package, vl_capture::import::shorten_recording);
  }
  tx.send(loader::Loaded{package});
  ui::request_global_repaint();
}

}  // namespace vorelle::projects

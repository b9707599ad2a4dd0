/*
 * Binds the real loader and appender bodies, together with the package check, into the ProjectJobs
 * table, so that callers start the work through its function objects.
 */
#include "app/projects/project_jobs.h"

#include "app/projects/appender_job.h"
#include "app/projects/loader_job.h"

namespace vorelle::projects {

bool package_test(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // symlink_status does not follow a link, so a linked folder or project.json fails the test; with
  // ec, a missing path gives false instead of throwing.
  return fs::is_directory(fs::symlink_status(folder, ec)) && fs::is_regular_file(fs::symlink_status(folder / "project.json", ec));
}

ProjectJobs default_project_jobs() {
  ProjectJobs jobs;
  jobs.is_package = package_test;
  jobs.load = [](vl::Channel<LoaderMsg>::Sender tx, std::filesystem::path path, std::shared_ptr<OpenProgress> progress) {
    loader_job(std::move(tx), path, std::move(progress), default_import_places());
  };
  jobs.append = [](vl::Channel<LoaderMsg>::Sender tx, std::filesystem::path folder, std::filesystem::path item,
                   std::shared_ptr<OpenProgress> progress, std::shared_ptr<AppendErrorSlot> slot, double duration_s) {
    appender_job(std::move(tx), folder, item, std::move(progress), std::move(slot), duration_s);
  };
  return jobs;
}

}  // namespace vorelle::projects

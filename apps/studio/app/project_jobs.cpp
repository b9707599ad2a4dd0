/*
 * Supplies project jobs that open package folders and answer other requests with a fixed text.
 * Load and append each send one message and then ask for a repaint, so a frame is drawn once the
 * result is there to be read.
 */
#include "app/project_jobs.h"

#include "ui/repaint.h"
#include "vl_project/package.h"

namespace vorelle::app {

// Joins the causes in chain order: "a" and "b" become "a: b"; an empty chain gives an empty text.
std::string JobError::text() const {
  std::string out;
  for (const Cause& c : chain) {
    if (!out.empty()) out += ": ";
    out += std::holds_alternative<std::string>(c) ? std::get<std::string>(c) : std::get<vl_project::Error>(c).fmt();
  }
  return out;
}

bool package_test(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // symlink_status does not follow links, so a linked folder or a linked project.json does not
  // count; an error counts as no.
  return fs::is_directory(fs::symlink_status(folder, ec)) && fs::is_regular_file(fs::symlink_status(folder / "project.json", ec));
}

ProjectJobs default_project_jobs() {
  ProjectJobs jobs;
  jobs.is_package = package_test;
  jobs.load = [](vl::Channel<LoaderMsg>::Sender tx, std::filesystem::path path, std::shared_ptr<OpenProgress> progress) {
    std::error_code ec;
    if (progress->cancel.stop_requested()) {
      tx.send(loader::Failed{JobError::of(vl_project::Error{vl_project::Error::Cancelled{}})});
    } else if (std::filesystem::is_directory(path, ec)) {
      // A folder opens as a package (a folder without one fails as not a package).
      auto package = vl_project::open_package(path);
      // The opened package serves only as a check: the receiver gets the path.
      if (package) tx.send(loader::Loaded{path});
      else tx.send(loader::Failed{JobError::of(std::move(package).error())});
    } else {
      tx.send(loader::Failed{JobError::of(std::string("importing this kind of file is not available in this build"))});
    }
    ui::request_global_repaint();
  };
  jobs.append = [](vl::Channel<LoaderMsg>::Sender tx, std::filesystem::path folder, std::filesystem::path,
                   std::shared_ptr<OpenProgress> progress, std::shared_ptr<AppendErrorSlot> slot, double) {
    if (!progress->cancel.stop_requested()) {
      // Written before Loaded goes out, so whoever gets that message finds the text.
      std::lock_guard lock(slot->m);
      slot->text = "adding to a project is not available in this build";
    }
    tx.send(loader::Loaded{folder});
    ui::request_global_repaint();
  };
  return jobs;
}

}  // namespace vorelle::app

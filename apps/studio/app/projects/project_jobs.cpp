#include "app/projects/project_jobs.h"

#include "app/projects/appender_job.h"
#include "app/projects/loader_job.h"
#include "vl_core/overloaded.h"

namespace vorelle::projects {

std::string JobError::text() const {
  std::string out;
  for (const Cause& c : chain) {
    if (!out.empty()) out += ": ";
    out += std::visit(vl::Overloaded{[](const std::string& t) { return t; },
                                     [](const auto& e) { return e.fmt(); }},
                      c);
  }
  return out;
}

bool JobError::cancelled() const {
  for (const Cause& c : chain) {
    if (const auto* r = std::get_if<vl_capture::RecordingError>(&c); r && *r == vl_capture::RecordingError::capture("cancelled")) {
      return true;
    }
  }
  return has<vl_project::Error::Cancelled>();
}

JobError JobError::of_session(vl_session::SessionError e) {
  JobError out;
  for (auto& c : e.context) out.chain.emplace_back(std::move(c));
  if (auto* p = std::get_if<vl_project::Error>(&e.cause)) out.chain.emplace_back(std::move(*p));
  else out.chain.emplace_back(vl_session::SessionError{{}, std::move(e.cause)}.text());
  return out;
}

bool package_test(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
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

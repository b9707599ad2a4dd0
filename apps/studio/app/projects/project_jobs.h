#pragma once
// The project loader and appender as the shell runs them: the shared progress record, the one
// message each job sends, and the job bodies. The loader's body is the import step
// (app/projects/loader_job.h), the appender's app/projects/appender_job.h.

#include "vl_core/channel.h"
#include "vl_import/import_job.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace vorelle::projects {

// An import's progress record, its cancel and its failure are the import library's.
using vl_import::CancelFlag;
using vl_import::JobError;
using vl_import::OpenProgress;

namespace loader {
struct Loaded { std::filesystem::path folder; };
struct Failed { JobError error; };
}  // namespace loader
using LoaderMsg = std::variant<loader::Loaded, loader::Failed>;

// Why an append failed, written by the appender and taken by the shell.
struct AppendErrorSlot {
  std::mutex m;
  std::optional<std::string> text;
};

struct ProjectJobs {
  using LoadBody = std::function<void(vl::Channel<LoaderMsg>::Sender, std::filesystem::path path,
                                      std::shared_ptr<OpenProgress>)>;
  using AppendBody = std::function<void(vl::Channel<LoaderMsg>::Sender, std::filesystem::path folder,
                                        std::filesystem::path item, std::shared_ptr<OpenProgress>,
                                        std::shared_ptr<AppendErrorSlot>, double duration_s)>;
  LoadBody load;
  AppendBody append;
  // A folder that is a project package (a folder, not a link, holding a regular project.json).
  std::function<bool(const std::filesystem::path&)> is_package;
};

// The loader's import step and the appender.
ProjectJobs default_project_jobs();
bool package_test(const std::filesystem::path& folder);

}  // namespace vorelle::projects

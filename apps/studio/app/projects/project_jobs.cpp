#include "app/projects/project_jobs.h"

#include "app/agents/companion_tool.h"
#include "app/projects/open_targets.h"
#include "ui/repaint.h"
#include "vl_core/known_folders.h"
#include "vl_core/split_white_space.h"
#include "vl_core/unicode.h"
#include "vl_platform/child_process.h"
#include "vl_project/package.h"
#include "vl_services/templates.h"

namespace vorelle::projects {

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
  return fs::is_directory(fs::symlink_status(folder, ec)) && fs::is_regular_file(fs::symlink_status(folder / "project.json", ec));
}

namespace {

// A story project made by the companion tool: "vl template ID --progress" prints progress lines
// and, last, the path of the project it made.
vl::Result<std::filesystem::path, JobError> make_story_project(std::string_view id, OpenProgress& progress) {
  const auto tool = agents::companion_tool_path();
  if (!tool) return vl::Err(JobError::of(std::string("The vl tool that makes template projects is not next to the app.")));
  progress.total = 100;
  auto done = vl_platform::run_to_completion({tool->string(), {"template", std::string(id), "--progress"}});
  if (!done) return vl::Err(JobError::of(done.error().message()));
  progress.done = 100;
  std::string last;
  std::string_view rest = done->stdout_bytes;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = vl::unicode::trim(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    const auto words = vl::unicode::split_white_space(line);
    if (!(words.size() >= 3 && words[0] == "progress")) last = std::string(line);
  }
  std::error_code ec;
  if (!last.empty() && done->exit_code == 0 && std::filesystem::exists(last, ec)) return std::filesystem::path(last);
  std::string err = vl::unicode::to_valid_utf8(done->stderr_bytes);
  while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
  if (const auto nl = err.rfind('\n'); nl != std::string::npos) err.erase(0, nl + 1);
  return vl::Err(JobError::of("The template could not be made into a project. " + err));
}

// The start of a "template:" or "template-file:" request; none for any other request.
std::optional<vl::Result<std::filesystem::path, JobError>> start_from_template(const std::filesystem::path& path,
                                                                               OpenProgress& progress) {
  if (const auto* story = story_template_of(path)) return make_story_project(story->id, progress);
  const std::string text = path.string();
  if (!text.starts_with(kTemplateFilePrefix)) return std::nullopt;
  auto made = vl_services::templates::new_project_from_template(text.substr(kTemplateFilePrefix.size()),
                                                                 vl::projects_dir());
  if (!made) return vl::Result<std::filesystem::path, JobError>(vl::Err(JobError::of(made.error())));
  return vl::Result<std::filesystem::path, JobError>(*made);
}

}  // namespace

ProjectJobs default_project_jobs() {
  ProjectJobs jobs;
  jobs.is_package = package_test;
  jobs.load = [](vl::Channel<LoaderMsg>::Sender tx, std::filesystem::path path, std::shared_ptr<OpenProgress> progress) {
    std::error_code ec;
    if (progress->cancel.stop_requested()) {
      tx.send(loader::Failed{JobError::of(vl_project::Error{vl_project::Error::Cancelled{}})});
    } else if (auto made = start_from_template(path, *progress)) {
      if (*made) tx.send(loader::Loaded{**made});
      else tx.send(loader::Failed{made->error()});
    } else if (std::filesystem::is_directory(path, ec)) {
      // A folder opens as a package (a folder without one fails as not a package).
      auto package = vl_project::open_package(path);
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
      std::lock_guard lock(slot->m);
      slot->text = "adding to a project is not available in this build";
    }
    tx.send(loader::Loaded{folder});
    ui::request_global_repaint();
  };
  return jobs;
}

}  // namespace vorelle::projects

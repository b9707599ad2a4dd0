#pragma once
// The project loader and appender as the shell runs them: the shared progress record, the one
// message each job sends, and the job bodies. The loader's body is the import step
// (app/projects/loader_job.h), the appender's app/projects/appender_job.h.

#include "vl_capture/recording_error.h"
#include "vl_core/channel.h"
#include "vl_project/error.h"
#include "vl_session/session_error.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace vorelle::projects {

// A cancel asked for by the interface thread and looked at by a job: a plain flag, so a
// running ffmpeg's reader or a download can test it between lines and blocks.
class CancelFlag {
 public:
  void request_stop() { set_.store(true, std::memory_order_relaxed); }
  bool stop_requested() const { return set_.load(std::memory_order_relaxed); }
  const std::atomic<bool>& flag() const { return set_; }

 private:
  std::atomic<bool> set_{false};
};

// The job writes done and total, the interface reads them and writes cancel; none orders
// anything else.
struct OpenProgress {
  std::atomic<std::uint64_t> done{0}, total{0};
  CancelFlag cancel;
};

// A failure with its chain of causes, outermost first; project errors keep their kind so the
// shell can tell a cancel or a folder without a package from other failures.
struct JobError {
  using Cause = std::variant<vl_project::Error, vl_capture::RecordingError, std::string>;
  std::vector<Cause> chain;

  static JobError of(Cause c) { return JobError{{std::move(c)}}; }
  // The session's chain: its context texts, then its cause (a project error kept as one).
  static JobError of_session(vl_session::SessionError e);
  // Every cause's text, joined by ": ".
  std::string text() const;
  // A job stopped by its cancel: the package error Cancelled, or a conversion or download that
  // ended as "cancelled".
  bool cancelled() const;
  template <class Kind>
  bool has() const {
    for (const Cause& c : chain)
      if (const auto* e = std::get_if<vl_project::Error>(&c); e && e->is<Kind>()) return true;
    return false;
  }
};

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

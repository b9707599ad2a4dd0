#pragma once
// The project loader and appender as the shell runs them: the shared progress record, the one
// message each job sends, and the job bodies. The bodies (importing, opening a package as an
// editing session, appending, joining) belong to the import step; until it lands, stand-ins
// open existing packages through the package layer and refuse the rest with a message, and the
// real bodies plug in through ProjectJobs unchanged.

#include "vl_core/channel.h"
#include "vl_project/error.h"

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

struct OpenProgress {
  std::atomic<std::uint64_t> done{0}, total{0};
  std::stop_source cancel;
};

// A failure with its chain of causes, outermost first; project errors keep their kind so the
// shell can tell a cancel or a folder without a package from other failures.
struct JobError {
  using Cause = std::variant<vl_project::Error, std::string>;
  std::vector<Cause> chain;

  static JobError of(Cause c) { return JobError{{std::move(c)}}; }
  // Every cause's text, joined by ": ".
  std::string text() const;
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

// The stand-ins described above.
ProjectJobs default_project_jobs();
bool package_test(const std::filesystem::path& folder);

}  // namespace vorelle::projects

#pragma once
// The package the tool server's calls work on: opened once and kept between calls on the same
// folder, opened anew when its project.json changed on disk (the editor saved it, say).

#include "vl_agent/tool_context.h"
#include "vl_project/package.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vl_companion {

class ProjectSession {
 public:
  // The session of `folder`, reopened when it is another folder or its project.json changed.
  vl::Result<vl_agent::tools::ToolContext*, std::string> context_for(const std::filesystem::path& folder);
  // Writes the context's project into the package (project.json.bak first).
  vl::Result<void, std::string> save();

 private:
  struct Stamp {
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  static std::optional<Stamp> stamp_of(const std::filesystem::path& folder);

  std::filesystem::path folder_;
  std::optional<Stamp> stamp_;
  std::optional<vl_project::ProjectPackage> package_;
  vl_agent::tools::ToolContext context_;
};

}  // namespace vl_companion

#include "project_session.h"

#include "vl_agent/call_context.h"
#include "vl_agent/services_host.h"
#include "vl_core/log.h"
#include "vl_project/package_save.h"
#include "vl_render/gpu.h"
#include "vl_services/host/host_inputs.h"
#include "vl_session/edit_session.h"

#include <system_error>

namespace vl_companion {
namespace fs = std::filesystem;

namespace {

// The services host over the package as the editor opens it. Without a GPU or a readable
// recording there is none, and the tools that need it answer that they cannot run here.
std::shared_ptr<vl_agent::Host> services_host(const fs::path& folder) {
  auto gpu = vl_render::Gpu::create();
  if (!gpu) {
    vl::log::warn("vl::mcp", "no GPU for the services host: " + gpu.error().to_string());
    return nullptr;
  }
  auto session = vl_session::EditSession::open(folder, *gpu);
  if (!session) {
    vl::log::warn("vl::mcp", folder.string() + ": " + session.error().text());
    return nullptr;
  }
  return vl_services::host::ServicesHost::create(vl_services::host::host_inputs(*session), [](float) {});
}

}  // namespace

std::optional<ProjectSession::Stamp> ProjectSession::stamp_of(const fs::path& folder) {
  std::error_code ec;
  const fs::path file = folder / "project.json";
  Stamp stamp{fs::last_write_time(file, ec), 0};
  if (ec) return std::nullopt;
  stamp.size = fs::file_size(file, ec);
  if (ec) return std::nullopt;
  return stamp;
}

vl::Result<vl_agent::tools::ToolContext*, std::string> ProjectSession::context_for(const fs::path& folder) {
  const auto stamp = stamp_of(folder);
  if (package_ && folder == folder_ && stamp && stamp == stamp_) return &context_;
  package_.reset();
  if (!vl_project::is_project_package(folder)) return vl::Err(folder.string() + " is no project package");
  auto package = vl_project::open_package(folder);
  if (!package) return vl::Err(folder.string() + ": " + package.error().fmt());
  context_ = vl_agent::tools::call_context(*package);
  context_.host = services_host(folder);
  package_ = std::move(*package);
  folder_ = folder;
  stamp_ = stamp;
  return &context_;
}

vl::Result<void, std::string> ProjectSession::save() {
  package_->project = context_.project.clone();
  if (auto saved = vl_project::save_project(*package_); !saved) {
    package_.reset();  // what is on disk now is unknown: the next call reads it anew
    return vl::Err("saving " + folder_.string() + ": " + saved.error().fmt());
  }
  stamp_ = stamp_of(folder_);
  return {};
}

}  // namespace vl_companion

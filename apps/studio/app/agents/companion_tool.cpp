#include "app/agents/companion_tool.h"

namespace vorelle::agents {
namespace fs = std::filesystem;

std::optional<fs::path> companion_tool_beside(const fs::path& program) {
  std::error_code ec;
  fs::path resolved = fs::canonical(program, ec);
  if (ec) resolved = program;
  if (!resolved.has_parent_path()) return std::nullopt;
  const fs::path tool = resolved.parent_path() / "vl";
  if (fs::exists(tool, ec) && !fs::is_directory(tool, ec)) return tool;
  return std::nullopt;
}

std::optional<fs::path> companion_tool_path() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return companion_tool_beside(self);
}

}  // namespace vorelle::agents

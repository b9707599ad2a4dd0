#include "app/agents/companion_tool.h"

#include "vl_platform/executable_search.h"

namespace vorelle::agents {
namespace fs = std::filesystem;

std::optional<fs::path> companion_tool_beside(const fs::path& program) {
  std::error_code ec;
  fs::path resolved = fs::canonical(program, ec);
  if (ec) resolved = program;
  if (!resolved.has_parent_path()) return std::nullopt;
  const fs::path tool = resolved.parent_path() / "vl";
  // A link to the tool counts as the tool; a folder or a device of that name does not.
  if (!fs::is_regular_file(tool, ec)) return std::nullopt;
  return tool;
}

std::optional<fs::path> companion_tool_path() {
  const auto exe = vl_platform::current_executable();
  if (!exe) return std::nullopt;
  return companion_tool_beside(*exe);
}

}  // namespace vorelle::agents

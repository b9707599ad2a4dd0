// vl: the companion command-line tool of Vorelle. "vl mcp" serves the editing tools to agent
// hosts over standard input and output.

#include "app/shell/prefs.h"
#include "mcp_server.h"

#include <cstdio>
#include <iostream>
#include <string_view>

namespace {

int usage() {
  std::fprintf(stderr, "usage: vl mcp\n");
  return 2;
}

std::optional<std::filesystem::path> first_recent_project() {
  const auto prefs = vorelle::shell::prefs::load();
  if (prefs.recent.empty()) return std::nullopt;
  return prefs.recent.front();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "mcp") {
    std::ios::sync_with_stdio(false);
    vl_companion::serve_mcp(std::cin, std::cout, first_recent_project);
    return 0;
  }
  return usage();
}

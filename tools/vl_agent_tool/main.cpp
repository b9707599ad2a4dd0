// vl-agent-tool: the editing agent's engine from the command line.
//
//   vl-agent-tool --document PACKAGE   the project of the package as the agent's JSON document
//                                      (what get_config shows and patch_project edits), compact

#include "vl_agent/project_document.h"
#include "vl_json/print.h"
#include "vl_project/package.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

int usage() {
  std::fprintf(stderr, "usage: vl-agent-tool --document PACKAGE\n");
  return 2;
}

int document(const char* folder) {
  auto package = vl_project::open_package(folder);
  if (!package) {
    std::fprintf(stderr, "%s\n", package.error().fmt().c_str());
    return 1;
  }
  const std::string text = vl_project::json::print_compact(vl_agent::json::project_to_value(package->project));
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (isatty(STDOUT_FILENO)) std::fputc('\n', stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--document") return document(argv[2]);
  return usage();
}

// vl: the companion command-line tool of Vorelle. "vl mcp" serves the editing tools to agent
// hosts over standard input and output; "vl template ID --progress" makes a new project from a
// built-in story template, for the program's start panel.

#include "app/base/prefs.h"
#include "mcp_server.h"
#include "story_project.h"
#include "vl_core/known_folders.h"
#include "vl_render/shader_cache.h"
#include "vl_services/templates.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage = "usage: vl mcp\n       vl template ID [--progress]\n";

// The story templates' ids in the gallery's order, "story templates: sale, launch, ...", so a
// missing or mistyped id is answered with what can be made.
std::string template_ids() {
  std::string ids;
  for (const auto& story : vl_services::templates::story_template_table())
    ids += (ids.empty() ? "" : ", ") + std::string(story.id);
  return "story templates: " + ids;
}

int usage(bool with_template_ids) {
  std::fprintf(stderr, "%s%s", kUsage, with_template_ids ? (template_ids() + "\n").c_str() : "");
  return 2;
}

std::optional<std::filesystem::path> first_recent_project() {
  const auto prefs = vorelle::base::prefs::load();
  if (prefs.recent.empty()) return std::nullopt;
  return prefs.recent.front();
}

// Progress lines "progress N M" while it works, then the new folder alone on the last line.
int make_template_project(std::string_view id, bool progress) {
  const auto* story = vl_services::templates::story_templates(id);
  if (!story) {
    // One line: the program's loader shows the last line of what failed.
    std::fprintf(stderr, "no story template named \u201C%.*s\u201D; %s\n", int(id.size()), id.data(),
                 template_ids().c_str());
    return 1;
  }
  auto made = vl_companion::make_story_project(*story, vl::projects_dir(), [&](int done) {
    if (progress) std::printf("progress %d %d\n", done, vl_companion::kStorySteps);
    std::fflush(stdout);
  });
  if (!made) {
    std::fprintf(stderr, "%s\n", made.error().c_str());
    return 1;
  }
  std::printf("%s\n", made->c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vl_render::use_failing_shader_cache();
  const std::string_view command = argc >= 2 ? argv[1] : "";
  if (argc == 2 && command == "--help") {
    std::printf("%s", kUsage);
    return 0;
  }
  if (argc == 2 && command == "mcp") {
    std::ios::sync_with_stdio(false);
    vl_companion::serve_mcp(std::cin, std::cout, first_recent_project);
    return 0;
  }
  if (command == "template" && (argc == 3 || (argc == 4 && std::string_view(argv[3]) == "--progress")))
    return make_template_project(argv[2], argc == 4);
  return usage(command == "template");
}

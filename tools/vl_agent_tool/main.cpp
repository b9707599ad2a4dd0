// vl-agent-tool: the editing agent's engine from the command line.
//
//   vl-agent-tool --document PACKAGE   the project of the package as the agent's JSON document
//                                      (what get_config shows and patch_project edits), compact
//   vl-agent-tool --catalogue          the tool definitions offered to the model, in their order
//   vl-agent-tool --request TEXT       the request a turn's first step sends for TEXT, unsent: the
//                                      model that the user's agent.json resolves to is its last key
//   vl-agent-tool --host PACKAGE options | motion | frames MS... DIR | svg FILE
//                                      the agent's services host over the package: the options,
//                                      the screen video's motion spans as JSON, one JPEG still per
//                                      time written into DIR, or an SVG drawn into the media
//   vl-agent-tool PACKAGE NAME JSON [--save]
//                                      one tool call on the package: its content, then its summary;
//                                      --save writes the package when the call changed the project

#include "host_command.h"
#include "one_call.h"
#include "vl_agent/agent_client.h"
#include "vl_agent/agent_request.h"
#include "vl_agent/model_choice.h"
#include "vl_agent/project_document.h"
#include "vl_agent/tool_catalogue.h"
#include "vl_json/print.h"
#include "vl_project/package.h"
#include "vl_services/device_id.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

int usage() {
  std::fprintf(stderr, "usage: vl-agent-tool --document PACKAGE | --catalogue | --request TEXT\n"
                       "       vl-agent-tool --host PACKAGE options | motion | frames MS... DIR | svg FILE\n"
                       "       vl-agent-tool PACKAGE NAME JSON [--save]\n");
  return 2;
}

void write_json(const vl_json::Value& value) {
  const std::string text = vl_json::print_compact(value);
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (isatty(STDOUT_FILENO)) std::fputc('\n', stdout);
}

int document(const char* folder) {
  auto package = vl_project::open_package(folder);
  if (!package) {
    std::fprintf(stderr, "%s\n", package.error().fmt().c_str());
    return 1;
  }
  write_json(vl_agent::json::project_to_value(package->project));
  return 0;
}

int first_request(std::string_view prompt) {
  const auto file = vl_backend::data_file_path(vl_agent::kAgentFileName);
  const vl_agent::ModelChoice choice = file ? vl_agent::read_model_choice(*file) : std::string(vl_agent::kAutoModel);
  vl_agent::Conversation conversation;
  vl_agent::add_user_content(conversation, vl_agent::request_blocks(prompt, ""));
  write_json(vl_agent::client::with_model(vl_agent::build_request(conversation), vl_agent::resolve_model(choice)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--document") return document(argv[2]);
  if (argc == 2 && std::string_view(argv[1]) == "--catalogue") {
    write_json(vl_agent::tools::tool_catalogue());
    return 0;
  }
  if (argc == 3 && std::string_view(argv[1]) == "--request") return first_request(argv[2]);
  if (argc >= 3 && std::string_view(argv[1]) == "--host") return vl_agent_tool::host_command(argc - 2, argv + 2);
  if (argc == 4 || (argc == 5 && std::string_view(argv[4]) == "--save")) {
    if (std::string_view(argv[1]).starts_with("--")) return usage();
    return vl_agent_tool::one_call(argv[1], argv[2], argv[3], argc == 5);
  }
  return usage();
}

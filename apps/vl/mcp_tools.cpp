/*
 * Offers the agent's tool catalogue over MCP and runs single tools on a project package. Listing
 * adds an optional "project" property to each tool's input schema; calling takes that property out
 * again, finds the folder, gets the session's context for it and runs the tool there. A changed
 * project is saved before the answer is built from the tool's text and pictures. Failures along
 * the way become results with "isError", and only a name outside the catalogue yields no value.
 */
#include "mcp_tools.h"

#include "vl_agent/tool_catalogue.h"
#include "vl_agent/tool_entry.h"
#include "vl_core/base64.h"
#include "vl_image/decode.h"
#include "vl_image/png_encode.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vl_companion {
namespace {

// The schema and the call must agree on this key: one advertises it, the other removes it.
constexpr std::string_view kProject = "project";

vl_json::Value project_property() {
  return vl_json::Object{{"type", "string"},
                         {"description",
                          "The project package folder to work on; without it, the most recent project of "
                          "the Recent list"}};
}

vl_json::Value text_block(std::string text) { return vl_json::Object{{"type", "text"}, {"text", std::move(text)}}; }

vl_json::Value tool_error(std::string text) {
  return vl_json::Object{{"content", vl_json::Array{text_block(std::move(text))}}, {"isError", true}};
}

// The tools' stills are JPEG; the blocks carry PNG.
vl::Result<vl_json::Value, std::string> image_block(const std::string& jpeg) {
  // A view of the string's own bytes, not a copy, so `jpeg` must stay alive while it is decoded.
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
  auto image = vl_image::decode_image_rgba(bytes);
  if (!image) return vl::Err(std::string("a frame could not be read"));
  auto png = vl_image::encode_png(*image, vl_image::kFastPng);
  if (!png) return vl::Err(std::string("a frame could not be written as PNG"));
  return vl_json::Value(vl_json::Object{
      {"type", "image"}, {"data", vl::base64_encode(std::span<const std::uint8_t>(*png))}, {"mimeType", "image/png"}});
}

// The catalogue is built anew at every call, which costs more than most reading tools: its
// names are taken once.
bool in_catalogue(std::string_view name) {
  // Owned strings, since the catalogue they are read from is gone when the initialiser returns.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    const vl_json::Value catalogue = vl_agent::tools::tool_catalogue();
    for (const auto& tool : catalogue.as_array()) out.emplace_back(tool.find("name")->as_string());
    return out;
  }();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// What a tool asks of the editor cannot be done without its window.
std::optional<std::string> editor_only(const vl_agent::tools::ToolContext& context, std::string_view name) {
  // Looks at what the run left in the context, so the list has to be emptied before each run; the
  // context may be one kept from an earlier call.
  if (context.editor_requests.empty()) return std::nullopt;
  return std::string(name) + " needs the editor's window: open the project in Vorelle and ask there";
}

}  // namespace

vl_json::Array mcp_tool_list() {
  vl_json::Array out;
  vl_json::Value catalogue = vl_agent::tools::tool_catalogue();
  for (auto& tool : catalogue.as_array()) {
    auto& definition = tool.as_object();
    // A tool without a usable schema still gets an object schema with properties, so "project"
    // always has a place to go.
    vl_json::Value schema = definition.get("input_schema") ? *definition.get("input_schema") : vl_json::Object{};
    if (!schema.is_object()) schema = vl_json::Object{};
    auto& object = schema.as_object();
    object["type"] = "object";
    if (!object.get("properties") || !object.get("properties")->is_object()) object["properties"] = vl_json::Object{};
    // Replaces a property of the same name if the tool's schema has one.
    object["properties"].as_object()[kProject] = project_property();
    out.emplace_back(vl_json::Object{{"name", *definition.get("name")},
                                     {"description", *definition.get("description")},
                                     {"inputSchema", std::move(schema)}});
  }
  return out;
}

std::optional<vl_json::Value> call_mcp_tool(ProjectSession& session, const DefaultProject& default_project,
                                            std::string_view name, const vl_json::Object& arguments) {
  // Comes first, so an unknown name is reported as such even when there is no project to work on.
  if (!in_catalogue(name)) return std::nullopt;
  vl_json::Object input = arguments;
  std::optional<std::filesystem::path> folder;
  // Removed from the copy, so the tool does not see an argument that is the server's own. An empty
  // string is an error and does not fall back to the default project.
  if (auto project = input.remove(kProject)) {
    if (!project->is_string() || project->as_string().empty())
      return tool_error("\"project\" must be the folder of a project package");
    folder = std::filesystem::path(project->as_string());
  } else {
    // Asked at each call without "project", so the default can change while the server runs.
    folder = default_project();
  }
  if (!folder)
    return tool_error("No project to work on: pass \"project\", the folder of a project package, or open one "
                      "in Vorelle so it is on the Recent list");

  // The pointer is to the session's own context, which the save below reads the changed project
  // from.
  auto context = session.context_for(*folder);
  if (!context) return tool_error(context.error());
  (*context)->editor_requests.clear();
  auto result = vl_agent::tools::run_tool(**context, name, vl_json::Value(std::move(input)));
  if (!result) return tool_error(result.error());
  // Stands before the save, so a call that needs the editor's window returns without reaching it.
  if (auto refused = editor_only(**context, name)) return tool_error(*refused);
  // A tool that changed nothing skips the save, which leaves project.json and the session's stamp
  // of it as they were.
  if (result->project_changed)
    if (auto saved = session.save(); !saved) return tool_error(saved.error());

  // The text block leads, and the stills follow in the order the tool gave them.
  vl_json::Array content{text_block(result->content)};
  for (const auto& still : result->images) {
    // One unreadable still turns the whole answer into an error; no partial content is returned.
    auto block = image_block(still);
    if (!block) return tool_error(block.error());
    content.push_back(std::move(*block));
  }
  return vl_json::Value(vl_json::Object{{"content", std::move(content)}, {"isError", false}});
}

}  // namespace vl_companion

// The agent's read-back of its project document (what patch_project reads after the model's
// operations) on arbitrary text: a document that reads as a project writes the agent's
// document of that project, which reads back as the same project and writes the same text.
#include "vl_agent/project_document.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace pj = vl_json;
  auto value = pj::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  // The two readers the patch tool calls by name, on whatever stands where they would look.
  if (const pj::Value* config = value->find("config")) (void)vl_agent::json::config_from_value(*config);
  if (const pj::Value* scenes = value->find("scenes"); scenes && scenes->is_array())
    for (const pj::Value& scene : scenes->as_array()) (void)vl_agent::json::scene_from_value(scene);
  auto project = vl_agent::json::project_from_value(*value);
  if (!project) return 0;
  const pj::Value document = vl_agent::json::project_to_value(*project);
  auto again = vl_agent::json::project_from_value(document);
  if (!again || !(*again == *project)) std::abort();
  if (pj::print_compact(vl_agent::json::project_to_value(*again)) != pj::print_compact(document)) std::abort();
  return 0;
}

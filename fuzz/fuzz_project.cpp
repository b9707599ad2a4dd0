// The project document readers (configuration, scenes, extension lists, the version 3 path and
// its migration) on arbitrary text: a document that reads writes back to one that reads as the
// same project, and a project of either version writes a document that opens again.
#include "vl_project/package.h"
#include "vl_project/project.h"
#include "vl_project/tracks.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl_project;
  auto value = vl_json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  if (value->is_object() && value->as_object().get("vlTracks") != nullptr) (void)tracks::tracks_from_value(*value->as_object().get("vlTracks"));
  if (auto any = read_project(*value)) {
    vl_json::Value written = vl_json::write_record(*any);
    vl_json::integral_floats_to_ints(written);
    if (!read_project(written)) std::abort();
  }
  auto project = read_project_document(*value);
  if (!project) return 0;
  auto again = read_project_document(vl_json::write_record(*project));
  if (!again || !(*again == *project)) std::abort();
  return 0;
}

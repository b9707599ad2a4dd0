#include "vl_recording/folder/join_source.h"

namespace vl_recording::merge {

std::optional<vl_json::Value> find_recorder(const JoinSource& source, std::initializer_list<std::string_view> types) {
  const vl_json::Value* recorders = source.metadata.find("recorders");
  if (!recorders || !recorders->is_array()) return std::nullopt;
  for (const vl_json::Value& recorder : recorders->as_array()) {
    const vl_json::Value* type = recorder.find("type");
    if (!type || !type->is_string()) continue;
    bool wanted = false;
    for (std::string_view t : types) wanted = wanted || type->as_string() == t;
    const vl_json::Value* sessions = recorder.find("sessions");
    if (wanted && sessions && sessions->is_array() && !sessions->as_array().empty()) return recorder;
  }
  return std::nullopt;
}

}  // namespace vl_recording::merge

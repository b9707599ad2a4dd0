#pragma once
// Lookups in a recording's metadata.json held as a raw value, shared by the rewrites of a
// finished recording's event and cursor files.

#include "vl_json/value.h"

#include <initializer_list>
#include <optional>
#include <string_view>

namespace vl_recording::merge::reads {

// The first element of "recorders" whose "type" is one of `types`, sessions or not.
inline const vl_json::Value* first_recorder(const vl_json::Value& metadata,
                                            std::initializer_list<std::string_view> types) {
  const vl_json::Value* recorders = metadata.find("recorders");
  if (!recorders || !recorders->is_array()) return nullptr;
  for (const vl_json::Value& recorder : recorders->as_array()) {
    const vl_json::Value* type = recorder.find("type");
    if (!type || !type->is_string()) continue;
    for (std::string_view wanted : types)
      if (type->as_string() == wanted) return &recorder;
  }
  return nullptr;
}

// The first element of the recorder's "sessions" when that is a non-empty array.
inline const vl_json::Value* first_session(const vl_json::Value* recorder) {
  if (!recorder) return nullptr;
  const vl_json::Value* sessions = recorder->find("sessions");
  if (!sessions || !sessions->is_array() || sessions->as_array().empty()) return nullptr;
  return &sessions->as_array().front();
}

// The member as a float, when the object has it as a number.
inline std::optional<double> number_at(const vl_json::Value* object, std::string_view key) {
  const vl_json::Value* v = object ? object->find(key) : nullptr;
  if (!v || !v->is_number()) return std::nullopt;
  return v->as_double();
}

}  // namespace vl_recording::merge::reads

#pragma once
// The keys of a JSON object in their order: what a reply's shape is checked against.

#include "vl_json/value.h"

#include <string>
#include <vector>

namespace vl_agent::testing {

inline std::vector<std::string> object_keys(const vl_json::Value& object) {
  std::vector<std::string> keys;
  for (const vl_json::Member& m : object.as_object()) keys.push_back(m.key);
  return keys;
}

}  // namespace vl_agent::testing

#include "json_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace vl_recording {


vl_json::Value sort_keys(vl_json::Value v, bool whole_floats_to_ints) {
  if (v.is_object()) {
    std::vector<vl_json::Member> members;
    members.reserve(v.as_object().size());
    for (vl_json::Member& m : v.as_object()) members.push_back({std::move(m.key), sort_keys(std::move(m.value), whole_floats_to_ints)});
    // std::string compares as unsigned bytes, a prefix first.
    std::sort(members.begin(), members.end(), [](const vl_json::Member& a, const vl_json::Member& b) { return a.key < b.key; });
    vl_json::Object out;
    out.reserve(members.size());
    for (vl_json::Member& m : members) out.insert(std::move(m.key), std::move(m.value));
    return vl_json::Value(std::move(out));
  }
  if (v.is_array()) {
    for (vl_json::Value& item : v.as_array()) item = sort_keys(std::move(item), whole_floats_to_ints);
    return v;
  }
  if (whole_floats_to_ints && v.is_double()) {
    const double d = v.as_double();
    if (std::fabs(d) < 9e15 && d == std::trunc(d)) {
      if (d >= 0) return vl_json::Value(static_cast<std::uint64_t>(d));  // -0.0 lands here as 0
      return vl_json::Value(static_cast<long long>(d));
    }
  }
  return v;
}

}  // namespace vl_recording

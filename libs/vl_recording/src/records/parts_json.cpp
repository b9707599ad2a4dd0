/*
 * Turns recording parts into a JSON array, one object per part in the given order, each with its
 * start time and a nested rectangle.
 */
#include "vl_recording/parts_json.h"

#include <cmath>

namespace vl_recording {
namespace {

// JSON has no NaN or infinity, so such a number is written as null and the rest of the part is
// kept.
vl_json::Value number(double v) { return std::isfinite(v) ? vl_json::Value(v) : vl_json::Value(nullptr); }

}  // namespace

vl_json::Value parts_to_json(const std::vector<Part>& parts) {
  vl_json::Array list;
  list.reserve(parts.size());
  for (const Part& part : parts) {
    vl_json::Object rect;
    rect.insert("x", number(part.rect01.x));
    rect.insert("y", number(part.rect01.y));
    rect.insert("width", number(part.rect01.width));
    rect.insert("height", number(part.rect01.height));
    vl_json::Object object;
    object.insert("startMs", number(part.start_ms));
    object.insert("rect01", std::move(rect));
    list.push_back(std::move(object));
  }
  return list;
}

}  // namespace vl_recording

/*
 * Replaces null elements in the colour wheels of a written configuration with the neutral grade's
 * values, editing the JSON in place. Missing objects, or ones of another kind, are passed over
 * without an error.
 */
#include "grade_values.h"

#include "vl_core/log.h"
#include "vl_project/value_records.h"

#include <string>

namespace vl_project {

void fill_unwritable_grade_elements(vl_json::Value& config) {
  if (!config.is_object()) return;
  vl_json::Value* camera = config.as_object().get("camera");
  vl_json::Value* grade = camera && camera->is_object() ? camera->as_object().get("vlColorGrade") : nullptr;
  if (!grade || !grade->is_object()) return;
  // Must outlive the table below, which holds references to its wheels.
  const ColorGrade neutral = ColorGrade::neutral();
  const struct {
    const char* key;
    const GradeWheel& fallback;
  } wheels[] = {{"lift", neutral.lift}, {"gamma", neutral.gamma}, {"gain", neutral.gain}, {"offset", neutral.offset}};
  for (const auto& w : wheels) {
    vl_json::Value* wheel = grade->as_object().get(w.key);
    if (!wheel || !wheel->is_array()) continue;
    vl_json::Array& items = wheel->as_array();
    // Bounded by both lengths, so a short or long array is neither extended nor read past the
    // fallback. A gamma of [1, null, 1, 1] gets only element 1 replaced.
    for (std::size_t i = 0; i < items.size() && i < w.fallback.size(); ++i) {
      if (!items[i].is_null()) continue;
      vl::log::warn("vl_project::config", "non-finite element " + std::to_string(i) + " of ColorGrade." + w.key +
                                              " written as the default grade's");
      items[i] = vl_json::Value(w.fallback[i]);
    }
  }
}

}  // namespace vl_project

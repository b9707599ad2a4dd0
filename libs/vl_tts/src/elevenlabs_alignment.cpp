/*
 * Reads per-character speech timing from JSON into parallel lists, answering missing or mistyped
 * parts with empty or zero values instead of an error.
 */
#include "vl_json/value.h"
#include "vl_tts/elevenlabs.h"

namespace vl_tts::elevenlabs {
namespace {


const vl_json::Array* array_member(const vl_json::Value& object, std::string_view key) {
  const vl_json::Value* v = object.find(key);
  return v && v->is_array() ? &v->as_array() : nullptr;
}

// A non-number becomes 0.0 instead of being skipped, so later times keep the index of their
// character.
std::vector<double> seconds(const vl_json::Value& object, std::string_view key) {
  std::vector<double> out;
  if (const vl_json::Array* list = array_member(object, key))
    for (const vl_json::Value& v : *list) out.push_back(v.is_number() ? v.as_double() : 0.0);
  return out;
}

}  // namespace

Alignment Alignment::from_json(const vl_json::Value& value) {
  Alignment a;
  if (!value.is_object()) return a;
  // Mistyped entries become empty strings for the same reason: dropping one would shift the
  // characters against their times.
  if (const vl_json::Array* list = array_member(value, "characters"))
    for (const vl_json::Value& v : *list) a.characters.push_back(v.is_string() ? std::string(v.as_string()) : std::string());
  a.character_start_times_seconds = seconds(value, "character_start_times_seconds");
  a.character_end_times_seconds = seconds(value, "character_end_times_seconds");
  return a;
}

}  // namespace vl_tts::elevenlabs

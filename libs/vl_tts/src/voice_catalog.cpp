/*
 * Turns a parsed JSON catalogue into `Voice` records and hands them to `publish_catalog`, which
 * applies the id rules and decides whether the list replaces the current one. Entries without a
 * text id and name are skipped, while unusable optional fields fall back to defaults.
 */
#include "vl_json/value.h"
#include "vl_tts/voices.h"
#include "voice_registry.h"

namespace vl_tts::voices {
namespace {


std::optional<std::string> text_member(const vl_json::Value& object, std::string_view key) {
  const vl_json::Value* v = object.find(key);
  if (v && v->is_string()) return std::string(v->as_string());
  return std::nullopt;
}

}  // namespace

bool load_catalog(const vl_json::Value& document) {
  const vl_json::Value* list = document.is_object() ? document.find("voices") : nullptr;
  if (!list || !list->is_array()) return false;
  std::vector<Voice> voices;
  for (const vl_json::Value& entry : list->as_array()) {
    if (!entry.is_object()) continue;
    const auto id = text_member(entry, "id");
    const auto name = text_member(entry, "name");
    if (!id || !name) continue;
    const auto language = text_member(entry, "language");
    const auto style = text_member(entry, "style");
    const vl_json::Value* female = entry.find("female");
    // A style of 3 becomes an empty string, a `female` of "yes" becomes false, and an empty
    // language becomes no language.
    voices.push_back({*id, *name, style ? *style : std::string(),
                      language && !language->empty() ? std::optional<std::string>(*language) : std::nullopt,
                      female && female->is_bool() && female->as_bool()});
  }
  return publish_catalog(std::move(voices));
}

}  // namespace vl_tts::voices

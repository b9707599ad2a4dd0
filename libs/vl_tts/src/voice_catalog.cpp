#include "vl_project/json/value.h"
#include "vl_tts/voices.h"
#include "voice_registry.h"

namespace vl_tts::voices {
namespace {

namespace json = vl_project::json;

const std::string* text_member(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  return v && v->is_string() ? &v->as_string() : nullptr;
}

}  // namespace

bool load_catalog(const json::Value& document) {
  const json::Value* list = document.is_object() ? document.find("voices") : nullptr;
  if (!list || !list->is_array()) return false;
  std::vector<Voice> voices;
  for (const json::Value& entry : list->as_array()) {
    if (!entry.is_object()) continue;
    const std::string* id = text_member(entry, "id");
    const std::string* name = text_member(entry, "name");
    if (!id || !name) continue;
    const std::string* language = text_member(entry, "language");
    const std::string* style = text_member(entry, "style");
    const json::Value* female = entry.find("female");
    voices.push_back({*id, *name, style ? *style : std::string(),
                      language && !language->empty() ? std::optional<std::string>(*language) : std::nullopt,
                      female && female->is_bool() && female->as_bool()});
  }
  return publish_catalog(std::move(voices));
}

}  // namespace vl_tts::voices

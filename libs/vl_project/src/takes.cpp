/*
 * Tracks which voice-over file is enhanced and which was recorded, using two keys inside the
 * take's source object: vlOriginal holds the recorded file name and vlEnhanced the voice. Setting
 * and reverting keep these keys and file_name in step. Narration settings are read here too.
 */
#include "vl_project/takes.h"

#include "vl_core/unicode.h"
#include "vl_json/object_ops.h"

#include <algorithm>

namespace vl_project {
namespace {

std::optional<std::string> source_text(const VoiceOver& take, std::string_view key) {
  const vl_json::Value* v = take.source.find(key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return std::string(v->as_string());
}

}  // namespace

// A take that was never enhanced has no vlOriginal, so its current file is the original.
std::string original_take_file(const VoiceOver& take) {
  return source_text(take, "vlOriginal").value_or(take.file_name);
}

std::optional<std::string> enhanced_take_voice(const VoiceOver& take) { return source_text(take, "vlEnhanced"); }

void set_enhanced_take(VoiceOver& take, std::string new_file_name, std::string voice) {
  // Read before file_name is overwritten. Enhancing a.m4a to b.wav and then to c.wav still records
  // a.m4a, because the second call finds vlOriginal.
  std::string original = original_take_file(take);
  take.file_name = std::move(new_file_name);
  if (!take.source.is_object()) take.source = vl_json::Value(vl_json::Object{{"type", vl_json::Value("microphone")}});
  vl_json::Object& source = take.source.as_object();
  vl_json::object_insert(source, "vlEnhanced", vl_json::Value(std::move(voice)));
  vl_json::object_insert(source, "vlOriginal", vl_json::Value(std::move(original)));
}

void revert_enhanced_take(VoiceOver& take) {
  // The name must be restored before vlOriginal is removed below, or it would be lost. On a take
  // that is not enhanced this changes nothing.
  take.file_name = original_take_file(take);
  if (!take.source.is_object()) return;
  vl_json::object_remove(take.source.as_object(), "vlEnhanced");
  vl_json::object_remove(take.source.as_object(), "vlOriginal");
}

std::optional<std::string> kokoro_voice_id(const VoiceOver& take) {
  if (source_text(take, "type") != "kokoro") return std::nullopt;
  return source_text(take, "voiceId");
}

std::optional<std::string> narration_language(const AudioConfig& audio) {
  const std::optional<std::string>& setting = audio.vl_narration_language;
  if (!setting) return std::nullopt;
  const std::string_view code = vl::unicode::trim(*setting);
  // Only two or three lowercase ASCII letters pass: " fr " gives "fr", while "FR" and "fr-CA" give
  // nothing. "en" also gives nothing, the same as no setting.
  const bool letters = std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  if (code.size() < 2 || code.size() > 3 || !letters || code == "en") return std::nullopt;
  return std::string(code);
}

}  // namespace vl_project

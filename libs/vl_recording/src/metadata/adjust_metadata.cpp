#include "vl_recording/metadata/adjust_metadata.h"

#include <cmath>

#include "vl_recording/metadata/metadata_writer.h"

namespace vl_recording::import {
namespace {

vl_json::Value* first_session(vl_json::Value& holder) {
  if (!holder.is_object()) return nullptr;
  vl_json::Value* sessions = holder.as_object().get("sessions");
  if (!sessions || !sessions->is_array() || sessions->as_array().empty()) return nullptr;
  return &sessions->as_array().front();
}

// The channel a sound file's name gives: every leading "channel-" dropped, cut before the next
// "-" ("channel-2-microphone-0.m4a" gives "2", "mic.m4a" gives "mic.m4a").
std::string channel_text(std::string_view file) {
  constexpr std::string_view kPrefix = "channel-";
  while (file.starts_with(kPrefix)) file.remove_prefix(kPrefix.size());
  return std::string(file.substr(0, file.find('-')));
}

}  // namespace

void shift_session_end(vl_json::Value& session, double delta_ms) {
  if (!session.is_object()) return;
  for (std::string_view key : {"durationMs", "processTimeEndMs", "unixEndMs"}) {
    vl_json::Value* v = session.as_object().get(key);
    if (!v || !v->is_number()) continue;
    const double sum = v->as_double() + delta_ms;
    *v = std::isfinite(sum) ? vl_json::Value(sum) : vl_json::Value(nullptr);
  }
}

void adjust_metadata(vl_json::Value& metadata, double delta_ms, const std::optional<std::string>& added_sound) {
  vl_json::Value* recorders = metadata.is_object() ? metadata.as_object().get("recorders") : nullptr;
  if (recorders && recorders->is_array()) {
    for (vl_json::Value& recorder : recorders->as_array()) {
      if (vl_json::Value* s = first_session(recorder)) shift_session_end(*s, delta_ms);
    }
  }
  vl_json::Value* top = first_session(metadata);
  if (top) shift_session_end(*top, delta_ms);
  if (added_sound) {
    vl_json::Value session = top ? *top : vl_json::Value(nullptr);
    if (!session.is_object()) session = vl_json::Value(vl_json::Object{});
    session.as_object().insert("outputFilename", vl_json::Value(*added_sound));
    if (recorders && recorders->is_array()) {
      recorders->as_array().push_back(vl_json::Value(vl_json::Object{
          {"configuration", vl_json::Value(vl_json::Object{{"deviceId", vl_json::Value("imported")}})},
          {"id", vl_json::Value("channel-" + channel_text(*added_sound) + "-microphone")},
          {"sessions", vl_json::Value(vl_json::Array{std::move(session)})},
          {"type", vl_json::Value("microphone")}}));
    }
  }
  metadata = metadata::sort_json_keys(std::move(metadata), metadata::WholeFloats::Keep);
}

}  // namespace vl_recording::import

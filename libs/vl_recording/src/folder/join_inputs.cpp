/*
 * Small helpers for joining recordings: one writes an FFmpeg filter description of a black clip,
 * the others read a stem from a file name or a field from a recorder entry.
 */
#include "vl_recording/folder/join_inputs.h"

#include <cstdio>

namespace vl_recording::merge {

// For 1280, 720 and 2.5 the text holds s=1280x720 and d=2.500.
std::string black_video(std::uint32_t width, std::uint32_t height, double seconds) {
  char text[160];
  std::snprintf(text, sizeof text, "color=c=black:s=%ux%u:r=30:d=%.3f,format=yuv420p,setsar=1", width, height,
                seconds);
  return text;
}

// Drops the last extension, then each trailing "-0": "cam-0-0.mp4" gives "cam".
std::string camera_stem(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  std::string_view name = dot == std::string_view::npos ? file_name : file_name.substr(0, dot);
  while (name.ends_with("-0")) name.remove_suffix(2);
  return std::string(name);
}

vl_json::Value configuration_of(const vl_json::Value& entry) {
  if (const vl_json::Value* v = entry.find("configuration")) return *v;
  return vl_json::Value();
}

std::optional<std::string> type_of(const vl_json::Value& entry) {
  const vl_json::Value* v = entry.find("type");
  if (!v || !v->is_string()) return std::nullopt;
  return std::string(v->as_string());
}

}  // namespace vl_recording::merge

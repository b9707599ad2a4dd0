/*
 * Holds independent helpers that take names and JSON members apart and build one ffmpeg source
 * text. A missing member gives none or null, not an error.
 */
#include "app/projects/join_inputs.h"

#include <charconv>
#include <cstdio>

namespace vorelle::projects {


std::string black_filler_source(std::uint32_t width, std::uint32_t height, double duration_s) {
  char text[160];
  // 1920, 1080 and 2.5 give "s=1920x1080" and "d=2.500"; snprintf cuts a text that outgrows the
  // buffer instead of running past it.
  std::snprintf(text, sizeof text, "color=c=black:s=%ux%u:r=30:d=%.3f,format=yuv420p,setsar=1", width, height,
                duration_s);
  return text;
}

// "clip-0-0.mp4" gives "clip"; ".mov" gives an empty name.
std::string base_name(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  std::string_view name = dot == std::string_view::npos ? file_name : file_name.substr(0, dot);
  while (name.ends_with("-0")) name.remove_suffix(2);
  return std::string(name);
}

vl_json::Value configuration_of(vl_json::Object object) {
  // The object came in by value, so moving its member out leaves the caller's untouched.
  if (auto* v = object.get("configuration")) return std::move(*v);
  return vl_json::Value();
}

std::optional<std::string> type_of(vl_json::Object object) {
  const auto* v = object.get("type");
  if (!v || !v->is_string()) return std::nullopt;
  return std::string(v->as_string());
}

std::string default_camera_name() { return "camera"; }

std::optional<std::uint64_t> channel_number(const vl_json::Object& object) {
  const auto* id = object.get("id");
  if (!id || !id->is_string()) return std::nullopt;
  const std::string_view text = id->as_string();
  constexpr std::string_view kPrefix = "channel-";
  const auto at = text.find(kPrefix);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view part = text.substr(at + kPrefix.size());
  // "channel-3-mic" leaves "3"; with no further "-", find() gives npos and the whole rest stays.
  part = part.substr(0, part.find('-'));
  // from_chars takes no "+", so it goes first.
  if (part.starts_with('+')) part.remove_prefix(1);
  if (part.empty()) return std::nullopt;
  std::uint64_t n = 0;
  const auto r = std::from_chars(part.data(), part.data() + part.size(), n);
  // Digits must fill the whole part: "12a" or a number past 64 bits gives none.
  if (r.ec != std::errc{} || r.ptr != part.data() + part.size()) return std::nullopt;
  return n;
}

}  // namespace vorelle::projects

namespace vorelle::projects::loom {
vl_recording::RecordingError io_error_at(std::string path, std::error_code error) {
  return vl_recording::RecordingError::io_at(std::move(path), error);
}
}  // namespace vorelle::projects::loom
